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
  const orgs = page.getByRole("region", { name: "Organisasi" });
  return {
    signOut: page.getByRole("button", { name: "Keluar", exact: true }),
    name: page.locator("header strong"),
    orgs: orgs.getByRole("listitem"),
  };
}

/** Waits for the signed-in frame with its organisations loaded; answers what it shows. */
export async function signedInView(page) {
  const view = shell(page);
  await view.orgs.first().waitFor();
  return { name: (await view.name.textContent()).trim(), orgs: await view.orgs.allInnerTexts() };
}
