// The service really out of reach (a TCP proxy of the tests' own in front of the simulator,
// cut and restored; no forced status): what the agent types meanwhile waits and goes out once
// each, in order, when the service is back, and what colleagues and customers wrote meanwhile
// is in the thread without a reload.
import assert from "node:assert/strict";
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { launchChromium } from "../support/chromium.js";
import { servicePort } from "../support/config.js";
import {
  PEOPLE,
  SHOP,
  customerWrites,
  newPhone,
  openChat,
  inboxReady,
  openInbox,
  startAgent,
  stopAgent,
  tickOf,
} from "../support/inbox.js";
import { waitFor } from "../support/poll.js";
import { loginForm, signIn } from "../support/screens.js";
import { asUser } from "../support/service-calls.js";
import { startSimulator } from "../support/sim.js";
import { startTcpProxy } from "../support/tcp-proxy.js";

// The colleague who replies during the cut: a supervisor may answer the owner's chat.
const SUPERVISOR = "supervisor@demo.test";
// The feed's back-off reaches 30 s; the wait after a restore may take that long and more.
const BACK_LIMIT_MS = 90_000;

describe("inbox: the service out of reach", () => {
  const suite = {};

  before(async () => {
    suite.sim = await startSimulator({ port: 0 });
    suite.proxy = await startTcpProxy(servicePort(), {
      host: "127.0.0.1",
      port: Number(new URL(suite.sim.url).port),
    });
    suite.browser = await launchChromium();
    suite.agent = await startAgent(PEOPLE.owner);
  });
  after(async () => {
    if (suite.agent) await stopAgent(suite.agent);
    await suite.browser?.close();
    await suite.proxy?.stop();
    await suite.sim?.stop();
  });
  beforeEach(async () => {
    await suite.proxy.restore();
    await suite.sim.reset();
    suite.page = await openInbox(suite.browser, suite.agent);
  });
  afterEach(async (t) => {
    await suite.page?.screenshot({ path: artifactPath(`inbox outbox ${t.name}`) }).catch(() => {});
    await suite.agent.context?.close();
    suite.agent.context = null;
  });

  test("texts typed during a cut arrive once each and in order; what others wrote meanwhile is there", async () => {
    const phone = newPhone();
    const chatJid = `${phone}@s.whatsapp.net`;
    await customerWrites(suite.sim, {
      phone,
      name: "Wulan Sari",
      text: "Kak, paketnya sudah dikirim?",
    });
    const page = suite.page;
    const view = await openChat(page, "Wulan Sari");
    // The chat is the agent's before the cut.
    await view.input.fill("Sebentar ya kak, saya cek");
    await view.input.press("Enter");
    await waitFor(
      async () => (await tickOf(view.bubble("Sebentar ya kak, saya cek"))) !== "Mengirim…",
      {
        what: "the first reply to be taken",
      },
    );

    await suite.proxy.cut();
    await view.side.getByText("Menyambung ulang…", { exact: true }).waitFor();
    const typed = ["Resi sudah ada kak", "JNE 0123456789", "Estimasi tiba besok"];
    for (const text of typed) {
      await view.input.fill(text);
      await view.input.press("Enter");
      await view.bubble(text).getByText("Menunggu koneksi").waitFor();
    }
    for (const text of typed) assert.equal(await tickOf(view.bubble(text)), "Menunggu koneksi");
    await page
      .locator(".topbar")
      .getByText("Tidak terhubung ke server · 3 pesan menunggu koneksi")
      .waitFor();

    // Meanwhile a colleague answers and the customer writes twice; the feed is down.
    await asUser(suite.sim, SUPERVISOR, "POST", "/api/wa/messages", {
      device_jid: SHOP,
      chat_jid: chatJid,
      message: "Dari gudang: sudah dikirim pagi ini",
    });
    await customerWrites(suite.sim, { phone, name: "Wulan Sari", text: "Oke kak" });
    await customerWrites(suite.sim, { phone, name: "Wulan Sari", text: "Makasih ya" });

    await suite.proxy.restore();
    for (const text of typed) {
      await waitFor(async () => (await tickOf(view.bubble(text))) === "Terkirim", {
        what: `"${text}" to go out`,
        limit: BACK_LIMIT_MS,
      });
    }
    for (const text of ["Dari gudang: sudah dikirim pagi ini", "Oke kak", "Makasih ya"]) {
      await view.bubble(text).waitFor({ timeout: BACK_LIMIT_MS });
    }
    await view.side.getByText("Terhubung", { exact: true }).waitFor({ timeout: BACK_LIMIT_MS });
    await page.getByText("pesan menunggu koneksi").waitFor({ state: "detached" });

    // At the service: each text once, in the order typed, after the first reply.
    const res = await asUser(
      suite.sim,
      PEOPLE.owner.email,
      "GET",
      `/api/wa/chats/messages?device_jid=${encodeURIComponent(SHOP)}&chat_jid=${encodeURIComponent(chatJid)}`,
    );
    const own = (await res.json()).payload.data
      .reverse()
      .filter((m) => m.from_me)
      .map((m) => m.text);
    assert.deepEqual(
      own.filter((t) => t !== "Dari gudang: sudah dikirim pagi ini"),
      ["Sebentar ya kak, saya cek", ...typed],
    );
    // In the thread: each once, in order, with what the others wrote.
    const shown = await view.thread.getByRole("listitem").allInnerTexts();
    const at = (text) => shown.findIndex((t) => t.includes(text));
    for (const text of [...typed, "Oke kak", "Makasih ya", "Dari gudang: sudah dikirim pagi ini"])
      assert.equal(shown.filter((t) => t.includes(text)).length, 1, text);
    assert.ok(at(typed[0]) < at(typed[1]) && at(typed[1]) < at(typed[2]), shown.join(" | "));
  });
  test("a text left waiting survives the page starting again and signing in again, and goes out once", async () => {
    const phone = newPhone();
    const chatJid = `${phone}@s.whatsapp.net`;
    await customerWrites(suite.sim, { phone, name: "Bayu Aji", text: "Masih buka kak?" });
    const page = suite.page;
    let view = await openChat(page, "Bayu Aji");
    await suite.proxy.cut();
    await view.input.fill("Masih kak, sampai jam 9");
    await view.input.press("Enter");
    await view.bubble("Masih kak, sampai jam 9").getByText("Menunggu koneksi").waitFor();

    // The page starts again while the service is away: the session cannot be checked, so
    // the agent signs in again once it is back.
    await page.reload();
    await page
      .getByRole("button", { name: /^Masuk/ })
      .first()
      .waitFor();
    await suite.proxy.restore();
    await signIn(page, PEOPLE.owner.email);
    await inboxReady(page);
    view = await openChat(page, "Bayu Aji");
    const bubble = view.bubble("Masih kak, sampai jam 9");
    await waitFor(async () => (await tickOf(bubble)) === "Terkirim", {
      what: "the kept text to go out",
      limit: BACK_LIMIT_MS,
    });
    const res = await asUser(
      suite.sim,
      PEOPLE.owner.email,
      "GET",
      `/api/wa/chats/messages?device_jid=${encodeURIComponent(SHOP)}&chat_jid=${encodeURIComponent(chatJid)}`,
    );
    const own = (await res.json()).payload.data.filter((m) => m.from_me).map((m) => m.text);
    assert.deepEqual(own, ["Masih kak, sampai jam 9"]);
    assert.equal(await view.thread.getByText("Masih kak, sampai jam 9").count(), 1);
  });
});
