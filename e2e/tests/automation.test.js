// The automation section in Chromium against the real host and the simulator: a chatbot flow
// built with a question and a branch, tried in the simulator, saved, switched on and found in
// the list; an auto reply created with its spintax preview; unsaved flow changes that survive
// leaving the section and stop an organisation switch.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { makeAppDirs } from "../support/app-dirs.js";
import { artifactPath } from "../support/artifacts.js";
import { useInboxSuite } from "../support/inbox.js";
import { waitFor } from "../support/poll.js";
import { shell } from "../support/screens.js";
import { signInWindow, startWindowApp } from "../support/window-app.js";

const BATIK = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";

async function openAutomation(page) {
  await shell(page).rail.getByRole("button", { name: "Otomasi", exact: true }).click();
  await page.getByRole("heading", { name: "Otomasi", level: 1 }).waitFor();
}

/** Whether the element is on screen and not covered: its middle point hits it. */
function inView(locator) {
  return locator.evaluate((el) => {
    const r = el.getBoundingClientRect();
    return el.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
  });
}

/** The flows the service holds now, read with the owner's own sign-in. */
async function serviceFlows(sim) {
  const auth = await fetch(`${sim.url}/api/auth/authenticate`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email: "owner@demo.test", password: "demo-pelaso" }),
  }).then((r) => r.json());
  const token = auth.payload.data.tokens.access_token;
  const res = await fetch(`${sim.url}/api/org/flows`, {
    headers: { Authorization: `Bearer ${token}`, "X-Organization": BATIK },
  }).then((r) => r.json());
  return res.payload.data;
}

describe("automation", () => {
  const suite = useInboxSuite("automation");

  test("a flow with a question and a branch is tried, saved, switched on and listed", async () => {
    const { page } = suite;
    await openAutomation(page);
    await page.getByRole("tab", { name: "Flow Chatbot" }).click();
    await page.getByRole("button", { name: "Cek pesanan" }).waitFor();
    await page.getByRole("button", { name: "+ Buat Flow" }).click();

    // A new flow starts from the customer-data example; start over from the blank one.
    const name = page.getByLabel("Nama flow");
    await name.waitFor();
    assert.equal(await name.inputValue(), "Kumpulkan data pelanggan");
    await name.fill("");
    await page.getByLabel("Muat contoh").selectOption({ label: "Kosong: mulai dari nol" });
    assert.equal(await name.inputValue(), "Flow baru");
    await name.fill("Cek umur pembeli");

    // Drop the hand-over, then ask for a number and branch on it.
    await page.getByRole("button", { name: "Hapus langkah 2" }).click();
    await page.getByText("Langkah 2 dihapus.").waitFor();
    await page.getByRole("button", { name: "Tambah langkah", exact: true }).click();
    await page.locator(".chooser").getByRole("button", { name: "Tanya" }).click();
    const ask = page.locator("[data-node]").nth(1);
    await ask.getByLabel("Teks langkah 2").fill("Berapa umur Kakak?");
    await ask.getByLabel("Simpan jawaban ke").fill("umur");
    await ask.getByLabel("Jenis jawaban").selectOption({ label: "Angka" });
    assert.equal(
      await ask.getByLabel("Jika jawaban tidak valid, bot membalas").inputValue(),
      "Masukkan angka saja ya.",
    );
    for (const [type, text] of [
      ["Kondisi", null],
      ["Pesan", "Maaf, produk ini khusus 17 tahun ke atas."],
      ["Pesan", "Silakan lanjut, pesanan untuk {{umur}} tahun dicatat."],
    ]) {
      await page.getByRole("button", { name: "Tambah langkah", exact: true }).click();
      await page.locator(".chooser").getByRole("button", { name: type, exact: true }).click();
      if (text) await page.locator("[data-node]").last().locator("textarea").fill(text);
    }
    const check = page.locator("[data-node]").nth(2);
    assert.equal(await check.getByLabel("Jika variabel").inputValue(), "umur");
    await check.getByLabel("Nilai").fill("17");
    // The jump choices list every step once they are used.
    await check.getByLabel("Jika ya, lanjut ke").focus();
    await check
      .getByLabel("Jika ya, lanjut ke")
      .selectOption({ label: "5. Pesan · Silakan lanjut, pesanan untu…" });
    await check.getByLabel("Jika tidak, lanjut ke").focus();
    await check.getByLabel("Jika tidak, lanjut ke").selectOption({ label: "Langkah berikutnya" });
    await page.getByText("Belum disimpan", { exact: true }).waitFor();

    // A deletion far down the editor: its notice stands where the step was, in view, with the
    // keyboard on "Urungkan"; undoing brings back the step and the jump to it.
    await page.getByRole("button", { name: "Hapus langkah 5" }).click();
    const notice = page.getByRole("status").filter({ hasText: "Langkah 5 dihapus." });
    await notice.waitFor();
    assert.equal(await inView(notice), true, "the undo notice is in view");
    const undo = notice.getByRole("button", { name: "Urungkan" });
    assert.equal(await undo.evaluate((b) => b === document.activeElement), true);
    await page.keyboard.press("Enter");
    await notice.waitFor({ state: "detached" });
    assert.equal(await page.locator("[data-node]").count(), 5);

    // Try it as a customer would, before saving.
    const sim = page.locator("section.sim");
    const chat = sim.locator(".chat");
    await sim.getByRole("button", { name: "halo" }).click();
    await chat.getByText("Berapa umur Kakak?").waitFor();
    await sim.getByText("Flow dimulai (kata pemicu cocok)").waitFor();
    assert.match(await chat.locator(".msg.in").first().innerText(), /Ketik agen kapan saja/);
    assert.equal(await page.locator("[data-node]").nth(1).getByText("bot di sini").count(), 1);
    await sim.getByRole("textbox", { name: "Ketik pesan" }).fill("dua puluh");
    await sim.getByRole("button", { name: "Kirim" }).click();
    await sim.getByText('Jawaban "dua puluh" tidak valid, bot bertanya ulang').waitFor();
    await sim.getByRole("textbox", { name: "Ketik pesan" }).fill("18");
    await sim.getByRole("textbox", { name: "Ketik pesan" }).press("Enter");
    await chat.getByText("Silakan lanjut, pesanan untuk 18 tahun dicatat.").waitFor();
    await sim.getByText("Cek umur ≥ 17: ya").waitFor();
    await sim.getByText("Flow selesai, sesi ditutup").waitFor();
    assert.equal(await chat.getByText("Maaf, produk ini khusus").count(), 0, "took the yes branch");

    // Save it switched off, then switch it on from the list.
    await page.getByLabel("Aktif", { exact: true }).uncheck();
    await page.getByRole("button", { name: "Simpan", exact: true }).click();
    await page.getByText("Flow disimpan").waitFor();
    await page.getByRole("heading", { name: "Statistik" }).waitFor();
    await page.getByText("Belum ada chat yang masuk ke flow ini pada rentang ini.").waitFor();
    assert.equal(await page.getByText("Belum disimpan", { exact: true }).count(), 0);
    await page.getByRole("button", { name: "← Semua flow" }).click();

    const row = page.getByRole("row").filter({ hasText: "Cek umur pembeli" });
    await row.waitFor();
    assert.match(await row.innerText(), /halo/);
    const on = row.getByRole("checkbox", { name: "Aktif: Cek umur pembeli" });
    assert.equal(await on.isChecked(), false);
    await on.click();
    await waitFor(
      async () =>
        (await serviceFlows(suite.sim)).find((f) => f.name === "Cek umur pembeli")?.enabled,
      {
        what: "the flow switched on at the service",
      },
    );
    assert.equal(await on.isChecked(), true);
    const saved = (await serviceFlows(suite.sim)).find((f) => f.name === "Cek umur pembeli");
    assert.deepEqual(
      saved.nodes.map((n) => n.type),
      ["message", "ask", "condition", "message", "message"],
    );
    assert.equal(saved.nodes[2].then, saved.nodes[4].id);
  });

  test("an auto reply with a preview; unsaved flow changes outlive leaving the section", async () => {
    const { page } = suite;
    await openAutomation(page);

    await page.getByRole("button", { name: "+ Tambah Aturan" }).click();
    const dialog = page.getByRole("dialog", { name: "Aturan Baru" });
    await dialog.getByLabel("Kata kunci", { exact: true }).fill("diskon, promo");
    await dialog
      .getByLabel("Isi balasan")
      .fill("{Halo|Hai} {{nama|Kak}}, diskon 10% sampai Minggu!");
    await dialog.getByText("Contoh yang akan terkirim").waitFor();
    const samples = await dialog.locator(".sample").allInnerTexts();
    assert.ok(samples.length >= 1);
    for (const sample of samples)
      assert.match(sample, /^(Halo|Hai) Kak, diskon 10% sampai Minggu!$/);
    // Escape would throw the typed rule away: it asks first.
    await page.keyboard.press("Escape");
    const question = page.getByRole("dialog", { name: "Belum disimpan" });
    await question.getByRole("button", { name: "Batal" }).click();
    await dialog.getByRole("button", { name: "Simpan" }).click();
    await page.getByText("Aturan disimpan").waitFor();
    await page.getByRole("row").filter({ hasText: "diskon, promo" }).waitFor();

    await page.getByRole("tab", { name: "Flow Chatbot" }).click();
    await page.getByRole("button", { name: "Cek pesanan" }).click();
    await page.getByText("3 chat sedang berjalan di flow ini.", { exact: false }).waitFor();
    await page.getByLabel("Nama flow").fill("Cek pesanan dan retur");

    await shell(page).rail.getByRole("button", { name: "Chat", exact: true }).click();
    await page.getByLabel("Nama flow").waitFor({ state: "hidden" });
    await shell(page).rail.getByRole("button", { name: "Otomasi", exact: true }).click();
    assert.equal(await page.getByLabel("Nama flow").inputValue(), "Cek pesanan dan retur");
    await page.getByText("Belum disimpan", { exact: true }).waitFor();

    // Another organisation would drop the flow: the switch asks, and "Batal" stays.
    const picker = shell(page).orgPicker;
    await picker.selectOption({ label: "Klinik Sehat Sentosa" });
    await question.waitFor();
    await question.getByRole("button", { name: "Batal" }).click();
    assert.equal(await picker.inputValue(), BATIK);
    assert.equal(await page.getByLabel("Nama flow").inputValue(), "Cek pesanan dan retur");

    await page.getByRole("button", { name: "← Semua flow" }).click();
    await question.getByRole("button", { name: "Keluar" }).click();
    await page.getByRole("button", { name: "Cek pesanan", exact: true }).waitFor();
  });
  test("the flow editor in the app's own window", async () => {
    const dirs = makeAppDirs();
    const app = await startWindowApp(dirs);
    try {
      const { session } = app;
      await signInWindow(session, "owner@demo.test");
      const button = (xpath) => waitFor(() => session.findByXPath(xpath), { what: xpath });
      await session.click(
        await button("//nav[@aria-label='Menu utama']//button[@title='Otomasi']"),
      );
      await session.click(await button("//button[@role='tab'][normalize-space()='Flow Chatbot']"));
      await session.click(await button("//button[normalize-space()='Cek pesanan']"));
      const steps = () =>
        session.execute(`return document.querySelectorAll("[data-node]").length;`);
      await waitFor(async () => (await steps()) === 4, { what: "the flow's four steps" });
      const text = await session.execute("return document.body.innerText;");
      for (const part of [
        "Jaga nomor tetap aman",
        "Di langkah mana chat berhenti",
        "Yang diingat bot",
      ]) {
        assert.ok(text.includes(part), part);
      }
      await session.paintDone();
      await session.screenshot(artifactPath("automation flow editor in the window"));
    } finally {
      await app.stop();
      dirs.remove();
    }
  });
});
