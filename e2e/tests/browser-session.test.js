// Signing in and out, the session across a restart of the host, and a session the service ends:
// the real page in Chromium, served by the real host, against the simulator.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { recordBridgeFrames } from "../support/bridge-frames.js";
import { waitFor } from "../support/poll.js";
import { useBrowserSuite } from "../support/browser-suite.js";
import { loginForm, shell, signedInView, signIn, signOut } from "../support/screens.js";

const AGENT = "agent@demo.test";
const EXPIRED_TEXT = "Sesi berakhir, silakan login lagi.";

describe("browser mode: session", () => {
  const suite = useBrowserSuite("browser");

  test("signing in shows the user's full name and organisation", async () => {
    const page = await suite.openPage();
    await signIn(page, AGENT);
    assert.deepEqual(await signedInView(page), {
      name: "Dimas Prasetyo",
      orgs: ["Toko Batik Sekar"],
    });
  });

  test("a wrong password shows the service's message and keeps the login", async () => {
    const page = await suite.openPage();
    await signIn(page, AGENT, "not-the-password");
    const form = loginForm(page);
    assert.equal((await form.alert.textContent()).trim(), "Email atau password salah");
    assert.equal(await form.email.inputValue(), AGENT);
    assert.equal(await shell(page).rail.count(), 0, "no signed-in frame");
  });

  test("signing out shows the login with the e-mail kept, also after a restart", async () => {
    const page = await suite.openPage();
    await signIn(page, AGENT);
    await signedInView(page);
    await signOut(page);

    const form = loginForm(page);
    await form.password.waitFor();
    assert.equal(await form.email.inputValue(), AGENT);
    await waitFor(async () => (await suite.sim.requestCounts())["/api/auth/logout"] === 1, {
      what: "the sign-out to reach the service",
    });

    // The stored token went with the sign-out: the next start does not even try to refresh.
    await suite.restartHost();
    await suite.openPage();
    await form.password.waitFor();
    assert.equal(await form.email.inputValue(), AGENT);
    assert.equal((await suite.sim.requestCounts())["/api/auth/refresh"], undefined);
  });

  test("a restarted host restores the session from the keyring without a new sign-in", async () => {
    const page = await suite.openPage();
    await signIn(page, AGENT);
    await signedInView(page);

    await suite.restartHost();
    await suite.openPage();
    assert.deepEqual(await signedInView(page), {
      name: "Dimas Prasetyo",
      orgs: ["Toko Batik Sekar"],
    });
    const counts = await suite.sim.requestCounts();
    assert.equal(counts["/api/auth/authenticate"], 1, JSON.stringify(counts));
    assert.ok(counts["/api/auth/refresh"] >= 1, JSON.stringify(counts));
  });

  test("a session the service ends brings back the login with a word why", async () => {
    // Hold the signed-in frame's first service call until the session is over.
    await suite.sim.control("POST", "delay", { path: "/api/orgs", ms: 600_000, times: 1 });
    const page = await suite.openPage();
    await signIn(page, AGENT);
    await shell(page).account.waitFor();
    await waitFor(async () => (await suite.sim.requestCounts())["/api/orgs"] === 1, {
      what: "the organisations request to arrive",
    });

    await suite.sim.control("POST", "tokens/expire", {});
    await suite.sim.control("POST", "refresh", { mode: "status", status: 401 });
    await suite.sim.control("DELETE", "delay?path=/api/orgs");

    const form = loginForm(page);
    await form.password.waitFor();
    assert.equal((await form.alert.textContent()).trim(), EXPIRED_TEXT);
    assert.equal(await form.email.inputValue(), AGENT);
    assert.ok((await suite.sim.requestCounts())["/api/auth/refresh"] >= 1);
  });

  test("signing out of a session the service already ended shows no expiry notice", async () => {
    const frames = await recordBridgeFrames(suite.page);
    const page = await suite.openPage();
    await signIn(page, AGENT);
    await signedInView(page);
    await suite.sim.control("POST", "tokens/expire", {});
    await suite.sim.control("POST", "refresh", { mode: "status", status: 401 });

    const from = await frames.count();
    await signOut(page);
    // Logout's answer follows any event it caused; by then the page handled both.
    await waitFor(
      async () => (await frames.since(from)).some((f) => f.ok === true && f.value === null),
      { what: "the sign-out's answer" },
    );
    const form = loginForm(page);
    await form.password.waitFor();
    assert.equal(await form.email.inputValue(), AGENT);
    assert.deepEqual(await form.alert.allInnerTexts(), []);
  });
});
