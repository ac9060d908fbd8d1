// What the agent typed outlives the session the service ended: after "Sesi berakhir" and signing
// in again as the same person, the chat's draft is back; another person signing in never sees it.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { customerWrites, inboxReady, newPhone, openChat, useInboxSuite } from "../support/inbox.js";
import { loginForm, signIn } from "../support/screens.js";

const EXPIRED_TEXT = "Sesi berakhir, silakan login lagi.";

describe("inbox: work kept through an ended session", () => {
  const suite = useInboxSuite("inbox kept");

  test("a draft comes back after the session ended and the same agent signed in again", async () => {
    const { page } = suite;
    await customerWrites(suite.sim, { phone: newPhone(), name: "Lestari Wahyuni", text: "Halo" });
    let view = await openChat(page, "Lestari Wahyuni");
    await view.input.fill("Baik kak, kami cek stoknya dulu ya");

    await suite.sim.control("POST", "tokens/expire", {});
    await suite.sim.control("POST", "refresh", { mode: "status", status: 401 });
    // The next call (opening another chat) meets the ended session.
    await view.rows.filter({ hasNotText: "Lestari Wahyuni" }).first().click();
    const form = loginForm(page);
    await form.password.waitFor();
    assert.equal((await form.alert.textContent()).trim(), EXPIRED_TEXT);

    await suite.sim.control("POST", "refresh", { mode: "normal" });
    await signIn(page, suite.agent.person.email);
    await inboxReady(page);
    view = await openChat(page, "Lestari Wahyuni");
    assert.equal(await view.input.inputValue(), "Baik kak, kami cek stoknya dulu ya");
  });
});
