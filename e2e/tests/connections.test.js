// The connections screen and the story feed in Chromium against the real host and the
// simulator: a number paired by reading the shown QR code back, its live status and sign-out;
// an API key and a webhook address shown once; a contact's stories watched and answered.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import jsQR from "jsqr";
import { PNG } from "pngjs";
import { SHOP, inboxView, useInboxSuite } from "../support/inbox.js";
import { waitFor } from "../support/poll.js";
import { shell } from "../support/screens.js";

const PAIRED = "6281999000111@s.whatsapp.net";

function goTo(page, label) {
  return shell(page).rail.getByRole("button", { name: label, exact: true }).click();
}

/** The text of the QR code in a PNG data address, and the image's width. */
function readQr(dataUrl) {
  const png = PNG.sync.read(Buffer.from(dataUrl.replace(/^data:image\/png;base64,/, ""), "base64"));
  const code = jsQR(new Uint8ClampedArray(png.data), png.width, png.height);
  return { text: code?.data ?? null, width: png.width };
}

/**
 * What is wrong with the lines of a text element as drawn, inside what its clipping boxes
 * (itself and its ancestors) leave visible: a line running past a side, a line cut by the
 * bottom edge, more than `maxLines` lines shown, a line under one of `covers` (the arrows).
 */
async function lineFaults(text, { covers = null, maxLines = Infinity } = {}) {
  const boxes = covers
    ? await covers.evaluateAll((els) => els.map((el) => el.getBoundingClientRect().toJSON()))
    : [];
  return text.evaluate(
    (el, { boxes, maxLines }) => {
      const clip = { left: -Infinity, right: Infinity, bottom: Infinity };
      for (let box = el; box; box = box.parentElement) {
        if (getComputedStyle(box).overflow === "visible") continue;
        const r = box.getBoundingClientRect();
        clip.left = Math.max(clip.left, r.left);
        clip.right = Math.min(clip.right, r.right);
        clip.bottom = Math.min(clip.bottom, r.bottom);
      }
      const faults = [];
      const range = document.createRange();
      range.selectNodeContents(el);
      const drawn = [...range.getClientRects()].filter(
        (line) => line.width > 0 && line.top < clip.bottom - 1,
      );
      for (const line of drawn) {
        const at = Math.round(line.top);
        if (line.left < clip.left - 1 || line.right > clip.right + 1)
          faults.push(`past a side at ${at}`);
        if (line.bottom > clip.bottom + 1) faults.push(`cut at ${at}`);
        const under = boxes.some(
          (b) =>
            line.left < b.right &&
            line.right > b.left &&
            line.top < b.bottom &&
            line.bottom > b.top,
        );
        if (under) faults.push(`under a button at ${at}`);
      }
      const rows = new Set(drawn.map((line) => Math.round(line.top))).size;
      if (rows > maxLines) faults.push(`${rows} lines shown`);
      return faults;
    },
    { boxes, maxLines },
  );
}

async function confirm(page, title, button) {
  const dialog = page.getByRole("dialog", { name: title });
  await dialog.getByRole("button", { name: button, exact: true }).click();
  await dialog.waitFor({ state: "detached" });
}

describe("connections and the story feed", () => {
  const suite = useInboxSuite("connections");

  test("a number pairs by QR code, shows its live state and signs out", async () => {
    const { page, sim } = suite;
    await goTo(page, "Koneksi");
    const section = page.getByRole("region", { name: "Koneksi" });
    const row = (jid) => section.getByRole("row").filter({ hasText: jid });
    await row(SHOP).getByText("Terhubung").waitFor();

    await section.getByRole("button", { name: "Pairing Perangkat" }).click();
    const dialog = page.getByRole("dialog", { name: "Scan dengan WhatsApp" });
    const image = dialog.getByRole("img", { name: "Scan dengan WhatsApp" });
    const shown = readQr(await image.getAttribute("src"));
    const [pairing] = await sim.control("GET", "pairing");
    assert.equal(shown.text, pairing.qr, "the page draws the service's code");
    assert.equal(shown.width, 320);
    assert.match(await dialog.getByRole("timer").innerText(), /^Kode kedaluwarsa dalam \d+ detik$/);

    // The phone reads the code on screen: the number appears connected while the dialog is open.
    await sim.control("POST", "pairing/scan", { qr: shown.text, phone: PAIRED.split("@")[0] });
    await row(PAIRED).getByText("Terhubung").waitFor();
    // The dialog says so too: no countdown beside a spent code, no offer of a new one.
    await dialog.getByRole("status").getByText("Terhubung", { exact: true }).waitFor();
    assert.equal(await dialog.getByRole("timer").count(), 0);
    assert.equal(await image.count(), 0);
    assert.equal(await dialog.getByRole("button", { name: "Minta kode baru" }).count(), 0);
    await dialog.getByRole("button", { name: "Tutup" }).click();
    await dialog.waitFor({ state: "detached" });

    await sim.control("POST", "inbox/device", {
      device_jid: SHOP,
      connected: false,
      reason: "stream_replaced",
    });
    await row(SHOP).getByText("Sesi digantikan di tempat lain").waitFor();
    await row(SHOP).getByText("Terputus").waitFor();

    await row(PAIRED).getByRole("button", { name: "Keluar" }).click();
    await confirm(page, "Keluarkan perangkat", "Keluar");
    await page.getByText("Perangkat dikeluarkan").waitFor();
    await row(PAIRED).waitFor({ state: "detached" });
    const left = await sim.control("GET", "pairing");
    assert.deepEqual(left, [], "the used pairing is gone");
  });

  test("an API key and a webhook address are shown once; the old address stops working", async () => {
    const { page, sim } = suite;
    await goTo(page, "Koneksi");
    const section = page.getByRole("region", { name: "Koneksi" });
    await section.getByRole("tab", { name: "Kunci API" }).click();
    await section.getByRole("button", { name: "+ Buat kunci" }).click();
    const form = page.getByRole("dialog", { name: "Buat kunci API" });
    await form.getByPlaceholder("mis. production, zapier").fill("gudang-sync");
    await form.getByRole("button", { name: "Buat", exact: true }).click();

    const secret = page.getByRole("dialog", { name: "Secret untuk gudang-sync" });
    const value = await secret.getByTestId("secret-value").innerText();
    assert.match(value, /^X-Client-Id: ck_\w+\nX-Client-Secret: sk_\S+$/);
    // A stray Escape or click beside the dialog does not lose the secret.
    await page.keyboard.press("Escape");
    await page.mouse.click(5, 5);
    assert.equal(await secret.getByTestId("secret-value").innerText(), value);
    await secret.getByRole("button", { name: "Selesai" }).click();
    await secret.waitFor({ state: "detached" });
    assert.equal(await page.getByText(value.split("\n")[1]).count(), 0);

    const keyRow = section.getByRole("row").filter({ hasText: "gudang-sync" });
    await keyRow.getByText("Aktif").waitFor();
    await keyRow.getByRole("button", { name: "Cabut" }).click();
    await confirm(page, "Cabut kunci API", "Cabut");
    await keyRow.getByText("Dicabut").waitFor();
    assert.equal(await keyRow.getByRole("button").count(), 0);

    await section.getByRole("tab", { name: "Webhook Masuk" }).click();
    await section.getByRole("button", { name: "+ Tambah webhook" }).click();
    const hook = page.getByRole("dialog", { name: "Tambah webhook" });
    await hook.getByRole("button", { name: "WooCommerce" }).click();
    await hook.getByPlaceholder("mis. Pesanan baru WooCommerce").fill("Order toko");
    await hook.getByRole("combobox").selectOption(SHOP);
    const order = {
      number: 77,
      total: "150000",
      billing: { first_name: "Sari", phone: "0812 3456 7890" },
    };
    await hook.getByRole("textbox", { name: "Contoh JSON" }).fill(JSON.stringify(order));
    await hook.getByRole("button", { name: "▶ Coba" }).click();
    await hook.getByText("Ke +6281234567890").waitFor();
    await hook
      .getByText("Halo Sari, pesanan #77 senilai Rp150000 sudah kami terima.", { exact: false })
      .waitFor();
    await hook.getByRole("button", { name: "Simpan" }).click();

    const shownOnce = page.getByRole("dialog", { name: "URL webhook “Order toko”" });
    const first = await shownOnce.getByTestId("secret-value").innerText();
    assert.ok(first.startsWith(`${sim.url}/api/hooks/`), first);
    await shownOnce.getByRole("button", { name: "Selesai" }).click();
    const post = (url) =>
      fetch(url, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify(order),
      });
    assert.equal((await post(first)).status, 200);

    const card = section.getByRole("article", { name: "Order toko" });
    await card.getByRole("button", { name: "URL baru" }).click();
    await confirm(page, "Buat URL baru", "Buat URL baru");
    const second = await page
      .getByRole("dialog", { name: "URL webhook “Order toko”" })
      .getByTestId("secret-value")
      .innerText();
    assert.notEqual(second, first);
    await page.getByRole("button", { name: "Selesai" }).click();
    assert.equal((await post(first)).status, 404);
    assert.equal((await post(second)).status, 200);
    await card.getByText(/Panggilan terakhir: .+ — Terkirim ke \+6281234567890/).waitFor();
  });

  test("a story's long text stays in its tile: wrapped, and clamped to whole lines", async () => {
    const { page, sim } = suite;
    const rows = (n) => Array.from({ length: n }, (_, i) => `Baris ${i + 1} promo`);
    const stories = [
      // One unbroken word wider than a tile, then more lines than a tile shows.
      ["Toko Panjang", "6281377778888", ["Diskonbesarbesaranhariinisaja".repeat(3), ...rows(12)]],
      ["Toko Baris", "6281377779999", rows(12)],
    ];
    for (const [name, phone, lines] of stories) {
      await sim.control("POST", "stories", {
        device_jid: SHOP,
        kind: "text",
        text: lines.join("\n"),
        sender_phone: phone,
        sender_name: name,
      });
    }
    await goTo(page, "Story Kontak");
    const section = page.getByRole("region", { name: "Story Kontak" });
    for (const [name] of stories) {
      const open = section.getByRole("button", { name: `Lihat story ${name}` });
      await open.waitFor();
      // The text is drawn by the tile under the button that opens it.
      const text = section
        .locator(".tile", { has: page.getByRole("button", { name: `Lihat story ${name}` }) })
        .locator(".text");
      assert.deepEqual(await lineFaults(text, { maxLines: 6 }), [], name);
    }
    // The viewer wraps it too, clear of its arrows.
    await section.getByRole("button", { name: "Lihat story Toko Panjang" }).click();
    const words = section.locator(".viewer .stage .text");
    await words.getByText("Baris 12 promo", { exact: false }).waitFor();
    const arrows = section.locator(".viewer .stage").getByRole("button");
    assert.deepEqual(await lineFaults(words, { covers: arrows }), []);
  });

  test("an agent watches a contact's stories and answers one privately", async () => {
    const { page, sim } = suite;
    await goTo(page, "Story Kontak");
    const section = page.getByRole("region", { name: "Story Kontak" });
    const stage = section.locator(".viewer .stage");

    // Pak Joko's video plays; his lost photo says so, and the viewer goes on to the next contact.
    await section.getByRole("button", { name: "Lihat story Pak Joko" }).click();
    await stage.locator("video").waitFor();
    await page.keyboard.press("ArrowRight");
    const lost = stage.getByRole("alert");
    await lost
      .getByText("Media story ini tidak tersedia lagi di WhatsApp", { exact: false })
      .waitFor();
    assert.deepEqual(await lineFaults(lost, { covers: stage.getByRole("button") }), []);
    await page.keyboard.press("ArrowRight");
    await section.getByText("Nomor disembunyikan WhatsApp", { exact: false }).waitFor();
    await section
      .getByText("Nomor kontak ini disembunyikan WhatsApp, jadi story-nya tidak bisa dibalas.")
      .waitFor();

    await section.getByRole("button", { name: "Lihat story Bu Sri" }).click();
    await stage.getByText("Siap-siap lebaran 🎉").waitFor();
    await page.keyboard.press("ArrowRight");
    const picture = stage.getByRole("img", { name: "Kain baru dari Pekalongan" });
    await waitFor(() => picture.evaluate((img) => img.complete && img.naturalWidth > 0), {
      what: "the story's picture through the host",
    });

    const reply = section.getByRole("textbox", { name: "Balas story ini…" });
    await reply.fill("Cantik sekali kainnya, Bu!");
    await reply.press("ArrowRight"); // moves the caret, not the story
    await reply.press("ArrowLeft");
    assert.equal(await picture.count(), 1);
    await section.getByRole("button", { name: "Kirim", exact: true }).click();
    await section.getByText("Balasan terkirim ke chat pribadinya.").waitFor();
    const [sent] = await sim.control("GET", "requests/log?path=/api/wa/stories/reply");
    assert.deepEqual(JSON.parse(sent.body), { id: "st-sri-2", text: "Cantik sekali kainnya, Bu!" });

    await section.getByRole("button", { name: "Buka chat" }).click();
    await inboxView(page).bubble("Cantik sekali kainnya, Bu!").waitFor();
  });
});
