// One conversation from the agent's seat, in Chromium against the real host and the simulator:
// opening a chat, sending text and files, live customer messages, replies, notes, scheduled
// messages and stars.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import {
  SHOP,
  customerWrites,
  newPhone,
  openChat,
  rowUnread,
  tickOf,
  useInboxSuite,
} from "../support/inbox.js";
import { waitFor } from "../support/poll.js";

const MINUTE = 60_000;

/** "2025-03-01T14:05", the form of a date-time field, in Jakarta (UTC+7 all year). */
const jakartaTime = (ms) => new Date(ms + 7 * 60 * MINUTE).toISOString().slice(0, 16);

describe("inbox: a conversation", () => {
  const suite = useInboxSuite("inbox conversation");

  test("opening a chat shows its thread and clears its unread count for good", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, {
      phone,
      name: "Sari Wulandari",
      text: "Kak, batik tulis ready?",
    });
    await customerWrites(suite.sim, { phone, text: "Ukuran L ya" });
    const { view } = suite;
    const row = view.row("Sari Wulandari");
    await waitFor(async () => (await rowUnread(row)) === "2", {
      what: "the new chat with 2 unread",
    });

    await openChat(suite.page, "Sari Wulandari");
    assert.deepEqual(await view.thread.locator(".bubble .text").allInnerTexts(), [
      "Kak, batik tulis ready?",
      "Ukuran L ya",
    ]);
    assert.equal(await rowUnread(row), "");

    // The read mark reached the service: a reload still shows the chat read.
    await suite.page.reload();
    await view.rows.first().waitFor();
    assert.equal(await rowUnread(row), "");
  });

  test("a sent text shows at once, then its ticks follow the service's receipts", async () => {
    await suite.sim.control("POST", "inbox/timing", {
      receipt_delivered_ms: null,
      receipt_read_ms: null,
    });
    const phone = newPhone();
    await customerWrites(suite.sim, {
      phone,
      name: "Budi Santoso",
      text: "Pesanan saya sudah dikirim?",
    });
    const view = await openChat(suite.page, "Budi Santoso");

    // The service holds the send until released: the message is on screen meanwhile.
    await suite.sim.control("POST", "delay", { path: "/api/wa/messages", ms: 600_000, times: 1 });
    await view.input.fill("Sudah kak, resi menyusul 🙏");
    await view.input.press("Enter");
    const bubble = view.bubble("Sudah kak, resi menyusul");
    await bubble.waitFor();
    assert.equal(await tickOf(bubble), "Mengirim…");
    assert.equal(await view.input.inputValue(), "");
    await suite.sim.control("DELETE", "delay?path=/api/wa/messages");

    await waitFor(async () => (await tickOf(bubble)) === "Terkirim", { what: "the sent tick" });
    const messageId = await bubble.getAttribute("data-message-id");
    assert.ok(messageId, "the bubble carries the service's message id");
    for (const [status, tip] of [
      ["delivered", "Diterima"],
      ["read", "Dibaca"],
    ]) {
      await suite.sim.control("POST", "inbox/receipt", {
        device_jid: SHOP,
        chat_jid: `${phone}@s.whatsapp.net`,
        message_ids: [messageId],
        status,
      });
      await waitFor(async () => (await tickOf(bubble)) === tip, { what: `the ${status} tick` });
    }
    assert.equal(await view.bubble("Sudah kak, resi menyusul").count(), 1);
    assert.match(await view.row("Budi Santoso").innerText(), /Kamu: Sudah kak, resi menyusul 🙏/);
  });

  test("files go out pasted into the composer and dropped on the window", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, { phone, name: "Rudi Hartono", text: "Boleh lihat fotonya?" });
    const view = await openChat(suite.page, "Rudi Hartono");

    // A screenshot on the clipboard: a picture without a name of its own.
    await view.input.evaluate(async (input) => {
      const canvas = Object.assign(document.createElement("canvas"), { width: 40, height: 30 });
      canvas.getContext("2d").fillRect(0, 0, 40, 30);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      const clipboardData = new DataTransfer();
      clipboardData.items.add(new File([blob], "image.png", { type: "image/png" }));
      input.dispatchEvent(
        new ClipboardEvent("paste", { clipboardData, bubbles: true, cancelable: true }),
      );
    });
    const chips = view.pane.getByLabel("Lampiran");
    await chips.waitFor();
    assert.match(await chips.innerText(), /📎 tempel-\d+\.png/);
    await view.input.fill("Motif parang, kak");
    await view.input.press("Enter");
    const photo = view.bubble("Motif parang, kak").getByRole("img", { name: "Foto" });
    // The picture comes back from the service through the host, whole.
    await waitFor(() => photo.evaluate((img) => img.complete && img.naturalWidth === 40), {
      what: "the sent picture to show",
    });
    await chips.waitFor({ state: "detached" });

    // The desktop window hands dropped files over as paths; the browser has no such paths.
    const file = path.join(suite.agent.dirs.root, "katalog-2025.pdf");
    writeFileSync(file, "%PDF-1.4\n% katalog\n");
    await suite.page.evaluate(
      (paths) => window.__pelasoHost.dispatch("files:drop", { x: 10, y: 10, paths }),
      [file],
    );
    await chips.getByText("📎 katalog-2025.pdf").waitFor();
    await view.input.fill("Katalog terbaru");
    await view.send.click();
    await view.thread.getByRole("button", { name: /📄 Katalog terbaru\s*Simpan/ }).waitFor();

    const uploads = await suite.sim.control("GET", "requests/log?path=/api/wa/media");
    assert.equal(uploads.filter((r) => r.method === "POST").length, 2);
    assert.match(await view.row("Rudi Hartono").innerText(), /Kamu: 📄 Dokumen · Katalog terbaru/);
  });

  test("a customer's message arrives live: the list, the counters and the title's count", async () => {
    const { page, view } = suite;
    const tabCount = view.tabs.getByLabel(/belum dibaca$/);
    const before = Number(await tabCount.innerText());
    const title = () => suite.agent.bridge.calls("SetUnread").then((c) => c.at(-1)?.args[0]);
    assert.equal(await title(), before);

    const phone = newPhone();
    await customerWrites(suite.sim, { phone, name: "Lina Marlina", text: "Halo, masih buka?" });
    const row = view.row("Lina Marlina");
    await waitFor(async () => (await rowUnread(row)) === "1", { what: "the new chat's row" });
    // Newest first, after the pinned chats.
    const unpinned = await view.rows.evaluateAll((rows) =>
      rows
        .filter((r) => !r.querySelector('[title="Disematkan"]'))
        .map((r) => r.querySelector(".name").textContent.trim()),
    );
    assert.equal(unpinned[0], "Lina Marlina");
    await customerWrites(suite.sim, { phone, text: "Mau tanya stok" });
    await waitFor(async () => (await rowUnread(row)) === "2", { what: "the second message" });
    assert.match(await row.innerText(), /Mau tanya stok/);
    assert.equal(Number(await tabCount.innerText()), before + 2);
    await waitFor(async () => (await title()) === before + 2, { what: "the title's count" });

    // In the open chat, with the window in front, a message is read as it arrives.
    await openChat(page, "Lina Marlina");
    await waitFor(async () => (await title()) === before, { what: "the count after reading" });
    await customerWrites(suite.sim, { phone, text: "Ukuran XL ada?" });
    await view.bubble("Ukuran XL ada?").waitFor();
    assert.match(await row.innerText(), /Ukuran XL ada\?/);
    // The service's own count may show for a moment until it has the read mark.
    await waitFor(async () => (await rowUnread(row)) === "", { what: "the open chat read" });
    assert.equal(Number(await tabCount.innerText()), before);
    assert.equal(await title(), before);
  });

  test("a reply quotes the message it answers", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, { phone, name: "Dewi Anggraini", text: "Ongkir ke Bandung?" });
    await customerWrites(suite.sim, { phone, text: "Pakai JNE ya" });
    const view = await openChat(suite.page, "Dewi Anggraini");

    const asked = view.bubble("Ongkir ke Bandung?");
    const askedId = await asked.getAttribute("data-message-id");
    await asked.hover();
    await asked.getByRole("button", { name: "Balas" }).click();
    await view.pane.getByText("Membalas Dewi Anggraini").waitFor();
    await view.input.fill("Rp 18.000, kak");
    await view.input.press("Enter");

    const answer = view.bubble("Rp 18.000, kak");
    // The echo and the answer of the send may come in either order: one bubble stays.
    await waitFor(
      async () => (await answer.count()) === 1 && (await answer.getAttribute("data-message-id")),
      { what: "one bubble of the reply, known to the service" },
    );
    const quote = answer.getByRole("button", { name: /Dewi Anggraini\s*Ongkir ke Bandung\?/ });
    await quote.waitFor();
    assert.equal(await view.pane.getByText("Membalas Dewi Anggraini").count(), 0);
    const sent = await suite.sim.control("GET", "requests/log?path=/api/wa/messages");
    const body = JSON.parse(sent.find((r) => r.method === "POST").body);
    assert.equal(body.reply_to_id, askedId);
  });

  test("a note stays with the chat for the team and goes with two clicks", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, { phone, name: "Hendra Wijaya", text: "Saya mau komplain" });
    await customerWrites(suite.sim, { phone: newPhone(), name: "Nanda Putri", text: "Halo" });
    const view = await openChat(suite.page, "Hendra Wijaya");

    await view.mode("🔒 Catatan").click();
    await view.input.fill("Cek ulang pesanan #1042 sebelum dibalas");
    await view.input.press("Enter");
    const note = view.thread.getByRole("listitem", {
      name: "Catatan internal dari Rina Kusumawati",
    });
    await note.getByText("Cek ulang pesanan #1042 sebelum dibalas").waitFor();

    // Loaded again from the service, the note is still there; the customer never saw it.
    await openChat(suite.page, "Nanda Putri");
    await openChat(suite.page, "Hendra Wijaya");
    await note.waitFor();
    const holding = view.thread.getByRole("listitem").filter({ hasText: "Cek ulang pesanan" });
    assert.deepEqual(
      await holding.evaluateAll((items) => items.map((i) => i.getAttribute("aria-label"))),
      ["Catatan internal dari Rina Kusumawati"],
      "a note, not a message",
    );
    assert.doesNotMatch(await view.row("Hendra Wijaya").innerText(), /Cek ulang/);

    await note.getByRole("button", { name: "Hapus" }).click();
    await note.getByRole("button", { name: "Klik lagi untuk hapus" }).click();
    await note.waitFor({ state: "detached" });
    await openChat(suite.page, "Nanda Putri");
    await openChat(suite.page, "Hendra Wijaya");
    assert.equal(await note.count(), 0);
  });

  test("a scheduled message waits in the chat until it is cancelled", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, { phone, name: "Agus Salim", text: "Transfer besok ya" });
    await customerWrites(suite.sim, { phone: newPhone(), name: "Putri Ayu", text: "Halo" });
    const view = await openChat(suite.page, "Agus Salim");

    await view.pane.getByRole("button", { name: "Jadwalkan pesan" }).click();
    const form = view.pane.getByRole("form", { name: "Jadwalkan pesan" });
    // An hour from now, on the agent's clock (Jakarta).
    const at = await form.getByLabel("Kirim teks di bawah pada").inputValue();
    const inAnHour = jakartaTime(Date.now() + 60 * MINUTE);
    assert.ok([inAnHour, jakartaTime(Date.now() + 59 * MINUTE)].includes(at), `${at} ${inAnHour}`);
    await view.input.fill("Pengingat: pembayaran jatuh tempo hari ini");
    await form.getByRole("button", { name: "Jadwalkan" }).click();
    const scheduled = view.pane.getByRole("list", { name: "Pesan terjadwal" });
    const entry = scheduled.getByRole("listitem").filter({ hasText: "Pengingat: pembayaran" });
    await entry.waitFor();
    assert.match(await entry.innerText(), /^🕓 /);
    assert.equal(await view.input.inputValue(), "");
    await form.waitFor({ state: "detached" });
    const log = await suite.sim.control("GET", "requests/log?path=/api/wa/chats/scheduled");
    const sendAt = JSON.parse(log.find((r) => r.method === "POST").body).send_at;
    assert.equal(jakartaTime(Date.parse(sendAt)), at, `the service is told ${sendAt} in UTC`);

    await openChat(suite.page, "Putri Ayu");
    await openChat(suite.page, "Agus Salim");
    await entry.waitFor();
    await entry.getByRole("button", { name: "Batal" }).click();
    await entry.waitFor({ state: "detached" });
    await openChat(suite.page, "Putri Ayu");
    await openChat(suite.page, "Agus Salim");
    assert.equal(await entry.count(), 0);
    assert.equal(await view.thread.getByText("Pengingat: pembayaran").count(), 0);
  });

  test("a starred message is found in the starred view, which opens the chat at it", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, {
      phone,
      name: "Yusuf Maulana",
      text: "Alamat: Jl. Merapi 12",
    });
    await customerWrites(suite.sim, { phone, text: "Terima kasih" });
    await customerWrites(suite.sim, { phone: newPhone(), name: "Citra Lestari", text: "Halo" });
    const view = await openChat(suite.page, "Yusuf Maulana");

    const address = view.bubble("Alamat: Jl. Merapi 12");
    await address.hover();
    await address.getByRole("button", { name: "Beri bintang" }).click();
    await address.getByTitle("Berbintang").waitFor();
    const id = await address.getAttribute("data-message-id");

    await openChat(suite.page, "Citra Lestari");
    await view.side.getByRole("button", { name: "★ Berbintang" }).click();
    const starred = view.side.getByRole("region", { name: "Pesan berbintang" });
    const entry = starred.getByRole("button").filter({ hasText: "Alamat: Jl. Merapi 12" });
    assert.match(await entry.innerText(), /^Yusuf Maulana/);
    await entry.click();
    await view.paneFor("Yusuf Maulana").waitFor();
    await view.thread.locator(`[data-message-id="${id}"] .bubble.highlighted`).waitFor();
  });
});
