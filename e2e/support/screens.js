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
  const side = page.getByRole("complementary", { name: "Percakapan" });
  return {
    // The user in the inbox's side header: a click opens the account menu.
    account: side.locator("button[aria-haspopup]", { has: page.locator("strong.who-name") }),
    signOut: page.getByRole("button", { name: "Keluar akun", exact: true }),
    rail: page.getByRole("navigation", { name: "Menu utama" }),
    // The user's name in the inbox's side header.
    name: side.locator("strong.who-name"),
    orgPicker: page.getByRole("combobox", { name: "Organisasi" }),
    orgName: page.locator("header .org-name"),
    numberPicker: page.getByRole("combobox", { name: "Nomor WhatsApp" }),
    relayPill: page.locator(".relay-pill"),
    palette: page.getByRole("dialog", { name: "Cari atau lompat ke menu" }),
  };
}

/** Signs out the way a person does: the account menu first, then "Keluar akun". */
export async function signOut(page) {
  const view = shell(page);
  // The menu belongs to the inbox; from another section the rail leads back to it.
  if (!(await view.account.isVisible())) {
    await view.rail.getByRole("button", { name: "Chat", exact: true }).click();
  }
  if (!(await view.signOut.isVisible())) await view.account.click();
  await view.signOut.click();
}

/** The sections listed in the rail, in order. */
export function railLabels(page) {
  return shell(page)
    .rail.getByRole("button")
    .evaluateAll((buttons) => buttons.map((b) => b.title));
}

/**
 * Waits for the signed-in frame with an organisation and a number chosen (the number comes
 * after the organisations are in); answers what it shows.
 */
export async function signedInView(page) {
  const view = shell(page);
  await view.numberPicker.waitFor();
  await view.orgPicker.or(view.orgName).first().waitFor();
  const orgs = (await view.orgPicker.count())
    ? await view.orgPicker.locator("option").allInnerTexts()
    : [await view.orgName.innerText()];
  return { name: (await view.name.textContent()).trim(), orgs };
}
