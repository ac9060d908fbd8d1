// The page in the app's own WebKitGTK window, driven through WebKitWebDriver: signing in and out
// over the desktop bridge, the way a person does it.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, test } from "node:test";
import { makeAppDirs } from "../support/app-dirs.js";
import { artifactPath } from "../support/artifacts.js";
import { waitFor } from "../support/poll.js";
import { DEMO_PASSWORD } from "../support/screens.js";
import { startSimulator } from "../support/sim.js";
import { startWindowApp, waitForDesktopPage } from "../support/window-app.js";

const OWNER = "owner@demo.test";

const bodyText = (session) => session.execute("return document.body.innerText;");
const orgChoices = (session) =>
  session.execute(
    `return [...(document.querySelector('select[title="Organisasi"]')?.options ?? [])].map((o) => o.text);`,
  );
const emailValue = (session) =>
  session.execute(`return document.getElementById("login-email")?.value ?? null;`);

describe("window", () => {
  let sim;
  let dirs;
  let app;

  before(async () => {
    sim = await startSimulator();
  });
  after(async () => {
    await sim?.stop();
  });
  afterEach(async (t) => {
    await app?.session.screenshot(artifactPath(`window ${t.name}`)).catch(() => {});
    await app?.stop();
    dirs?.remove();
  });

  test("signs in, shows the user, signs out keeping the e-mail", async () => {
    await sim.reset();
    dirs = makeAppDirs();
    app = await startWindowApp(dirs);
    const { session } = app;
    await waitForDesktopPage(session);

    await session.type(await session.find("#login-email"), OWNER);
    await session.type(await session.find("#login-password"), DEMO_PASSWORD);
    await session.click(await session.find("button[type=submit]"));

    const orgs = await waitFor(
      async () => {
        const choices = await orgChoices(session);
        return choices.length > 1 && choices;
      },
      { what: "the signed-in frame with both organisations" },
    );
    assert.deepEqual(orgs, ["Toko Batik Sekar", "Klinik Sehat Sentosa"]);
    assert.match(await bodyText(session), /Rina Kusumawati/);
    await session.screenshot(artifactPath("window signed in"));

    await session.click(await session.findByXPath("//button[normalize-space()='Keluar akun']"));
    assert.equal(
      await waitFor(() => emailValue(session), { what: "the login form after signing out" }),
      OWNER,
    );
    assert.equal(dirs.settings().email, OWNER);
  });
});
