// The login and the signed-in frame as a person sees them in Chromium: found by label and role.
export const DEMO_PASSWORD = "demo-pelaso";

export function loginForm(page) {
  return {
    email: page.getByLabel("Email", { exact: true }),
    password: page.getByLabel("Kata sandi", { exact: true }),
    submit: page.getByRole("button", { name: "Masuk", exact: true }),
    alert: page.getByRole("alert"),
  };
}

export async function signIn(page, email, password = DEMO_PASSWORD) {
  const form = loginForm(page);
  await form.email.fill(email);
  await form.password.fill(password);
  await form.submit.click();
}

export function shell(page) {
  return {
    signOut: page.getByRole("button", { name: "Keluar akun", exact: true }),
    rail: page.getByRole("navigation", { name: "Menu utama" }),
    // The user's name in the inbox's side header.
    name: page.getByRole("complementary", { name: "Percakapan" }).locator("strong").first(),
    orgPicker: page.getByRole("combobox", { name: "Organisasi" }),
    orgName: page.locator("header .org-name"),
    relayPill: page.locator(".relay-pill"),
    palette: page.getByRole("dialog", { name: "Cari atau lompat ke menu" }),
  };
}

/** The sections listed in the rail, in order. */
export function railLabels(page) {
  return shell(page)
    .rail.getByRole("button")
    .evaluateAll((buttons) => buttons.map((b) => b.title));
}

/** Waits for the signed-in frame with an organisation chosen; answers what it shows. */
export async function signedInView(page) {
  const view = shell(page);
  await view.orgPicker.or(view.orgName).first().waitFor();
  const orgs = (await view.orgPicker.count())
    ? await view.orgPicker.locator("option").allInnerTexts()
    : [await view.orgName.innerText()];
  return { name: (await view.name.textContent()).trim(), orgs };
}
