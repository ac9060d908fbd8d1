// Nothing an agent typed or a customer wrote is lost, hidden or misrouted, in Chromium against
// the real host and the simulator: the files on screen are the files sent, a refused text
// survives leaving its chat and is sent again, a customer's message survives a reload of the
// open chat, and the open chat keeps counting and notifying while another section is shown.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import {
  customerWrites,
  newPhone,
  openChat,
  rowUnread,
  tickOf,
  useInboxSuite,
} from "../support/inbox.js";
import { waitFor } from "../support/poll.js";

const MEDIA = "/api/wa/media";
const SEND = "/api/wa/messages";
const MESSAGES = "/api/wa/chats/messages";

describe("inbox: nothing is lost, hidden or misrouted", () => {
  const suite = useInboxSuite("inbox safety");
  const log = async (p) =>
    (await suite.sim.control("GET", `requests/log?path=${p}`)).filter((r) => r.method !== "GET");

  test("three files go out as shown, whatever Escape does while they are sent", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, { phone, name: "Agus Salim", text: "Minta foto katalog" });
    const view = await openChat(suite.page, "Agus Salim");
    const files = ["satu.pdf", "dua.pdf", "tiga.pdf"].map((name) => {
      const file = path.join(suite.agent.dirs.root, name);
      writeFileSync(file, `%PDF-1.4\n% ${name}\n`);
      return file;
    });
    await suite.page.evaluate(
      (paths) => window.__pelasoHost.dispatch("files:drop", { x: 10, y: 10, paths }),
      files,
    );
    const chips = view.pane.getByLabel("Lampiran");
    await chips.getByText("📎 tiga.pdf").waitFor();
    // Each upload takes a while, so Escape lands while the first is on its way.
    await suite.sim.control("POST", "delay", { path: MEDIA, method: "POST", ms: 800, times: 3 });
    await view.input.fill("Katalog lengkap");
    await view.input.press("Enter");
    await waitFor(async () => (await log(MEDIA)).length === 1, { what: "the first upload" });
    await view.input.press("Escape");
    await view.input.press("Escape");
    assert.equal(await chips.getByText(/📎 /).count(), 3, "the chips stay while sending");

    await chips.waitFor({ state: "detached" });
    const uploads = await log(MEDIA);
    assert.equal(uploads.length, 3);
    await view.thread.getByRole("button", { name: /📄 Katalog lengkap\s*Simpan/ }).waitFor();
    assert.equal(await view.thread.getByRole("button", { name: /📄 Dokumen\s*Simpan/ }).count(), 2);
  });

  test("a refused text stays retryable after leaving its chat, and goes out as one bubble", async () => {
    const [first, second] = [newPhone(), newPhone()];
    await customerWrites(suite.sim, { phone: first, name: "Nina Kartika", text: "Ready kak?" });
    await customerWrites(suite.sim, { phone: second, name: "Bayu Aji", text: "Permisi" });
    let view = await openChat(suite.page, "Nina Kartika");

    // The service refuses the send: a colleague took the chat a moment ago.
    const refusal = "Chat ini dipegang Yoga Pratama. Kamu hanya bisa menulis catatan.";
    await suite.sim.control("POST", "force", {
      path: SEND,
      method: "POST",
      status: 403,
      json: { code: "FORBIDDEN", message: refusal, payload: null, errors: null },
      times: 1,
    });
    await view.input.fill("Ready kak, warna sogan");
    await view.input.press("Enter");
    const failed = view.pane.getByRole("button", { name: `Gagal: ${refusal} · Ulangi` });
    await failed.waitFor();

    await openChat(suite.page, "Bayu Aji");
    view = await openChat(suite.page, "Nina Kartika");
    await failed.waitFor();
    await failed.click();
    assert.equal(await view.input.inputValue(), "Ready kak, warna sogan");
    await view.input.press("Enter");
    const bubble = view.bubble("Ready kak, warna sogan");
    await waitFor(
      async () => (await bubble.count()) === 1 && (await tickOf(bubble)) !== "Mengirim…",
      {
        what: "the text sent again",
      },
    );
    assert.equal(await failed.count(), 0);
    assert.equal((await log(SEND)).length, 2);
  });

  test("a customer's message that arrives while the open chat reloads stays on screen", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, { phone, name: "Citra Dewi", text: "Halo kak" });
    const view = await openChat(suite.page, "Citra Dewi");
    const asked = (await suite.agent.bridge.calls("Messages")).length;

    // The reload's page is cut before the next message and reaches the page after it.
    const held = await view.bubble("Halo kak").getAttribute("data-message-id");
    await suite.sim.control("POST", "delay", { path: MESSAGES, method: "GET", ms: 2500, times: 1 });
    await suite.sim.control("POST", "force", {
      path: MESSAGES,
      method: "GET",
      json: {
        code: "OK",
        message: "Berhasil",
        payload: { data: [staleMessage(held, phone)], meta: null },
        errors: null,
      },
      times: 1,
    });
    // The feed drops and comes back: the list and the open chat reload.
    await suite.sim.control("POST", "feeds/close", {});
    await waitFor(async () => (await suite.agent.bridge.calls("Messages")).length > asked, {
      what: "the open chat's reload",
    });
    await view.side.getByText("Terhubung", { exact: true }).waitFor();
    await customerWrites(suite.sim, { phone, text: "Masih ada stok?" });
    await view.bubble("Masih ada stok?").waitFor();
    // The held answer lands.
    const reload = (await suite.agent.bridge.calls("Messages")).at(-1);
    await waitFor(() => answered(suite.page, reload.id), { what: "the reload's answer" });
    await view.bubble("Halo kak").waitFor();
    assert.equal(await view.bubble("Masih ada stok?").count(), 1);
    assert.equal(await view.bubble("Halo kak").count(), 1);
  });

  test("while Laporan is shown, a message in the open chat counts and notifies", async () => {
    const { page } = suite;
    const phone = newPhone();
    await customerWrites(suite.sim, { phone, name: "Ilham Saputra", text: "Pagi kak" });
    // The window is in front the whole time (a browser under test may not say so itself).
    await page.evaluate(() => (document.hasFocus = () => true));
    const view = await openChat(page, "Ilham Saputra");
    const title = () => suite.agent.bridge.calls("SetUnread").then((c) => c.at(-1)?.args[0]);
    const notices = () => suite.agent.bridge.calls("Notify");
    // Read, and the title's count caught up with the list.
    const tabCount = view.tabs.getByLabel(/belum dibaca$/);
    await waitFor(async () => (await rowUnread(view.row("Ilham Saputra"))) === "", {
      what: "the chat read",
    });
    await waitFor(async () => (await title()) === Number(await tabCount.innerText()), {
      what: "the title's count",
    });
    const before = await title();
    const noticed = (await notices()).length;
    const reads = () => suite.agent.bridge.calls("MarkRead").then((c) => c.length);
    const readBefore = await reads();

    await page
      .getByRole("navigation", { name: "Menu utama" })
      .getByRole("button", { name: /^Laporan(, ada yang baru)?$/ })
      .click();
    await view.pane.waitFor({ state: "hidden" });
    await customerWrites(suite.sim, { phone, text: "Pesanan saya sudah dikirim?" });
    await waitFor(async () => (await title()) === before + 1, { what: "the count to rise" });
    await waitFor(async () => (await notices()).length > noticed, { what: "a notification" });
    const [jid, heading, body] = (await notices()).at(-1).args;
    assert.equal(jid, `${phone}@s.whatsapp.net`);
    assert.equal(heading, "Ilham Saputra");
    assert.match(body, /Pesanan saya sudah dikirim\?$/);
    assert.equal(await reads(), readBefore, "nothing is marked read behind Laporan");

    // Back in the inbox the open chat is read.
    await page
      .getByRole("navigation", { name: "Menu utama" })
      .getByRole("button", { name: /^Chat(, ada yang baru)?$/ })
      .click();
    await view.bubble("Pesanan saya sudah dikirim?").waitFor();
    await waitFor(async () => (await title()) === before, { what: "the count after reading" });
  });
});

// The chat's first message as the service lists it, on a page cut before what came later.
function staleMessage(messageId, phone) {
  const jid = `${phone}@s.whatsapp.net`;
  return {
    id: `stale-${messageId}`,
    message_id: messageId,
    device_jid: "6281234567890@s.whatsapp.net",
    chat_jid: jid,
    from_me: false,
    text: "Halo kak",
    media_type: "",
    media_url: "",
    status: "",
    sent_at: new Date(Date.now() - 60_000).toISOString(),
    sender_name: "Citra Dewi",
    sender_jid: jid,
  };
}

/** Whether the page got the answer of its call `id` over the bridge. */
function answered(page, id) {
  return page.evaluate((n) => window.__bridgeFrames.some((f) => f.id === n), id);
}
