// Campaigns in Chromium against the real host and the simulator: a gradual broadcast from a
// pasted list that the service sends one by one, paused and resumed, its failures retried and
// its recipients exported; a story's viewers turned into a follow-up broadcast.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { useInboxSuite } from "../support/inbox.js";
import { waitFor } from "../support/poll.js";
import { shell } from "../support/screens.js";
import { asUser } from "../support/service-calls.js";

async function openCampaigns(page) {
  await shell(page).rail.getByRole("button", { name: "Kampanye" }).click();
  await page.getByRole("heading", { name: "Kampanye", level: 1 }).waitFor();
}

function confirmWith(page, title, button) {
  const dialog = page.getByRole("dialog", { name: title });
  return dialog.getByRole("button", { name: button, exact: true }).click();
}

// The labels a number's private chats carry, as the service lists them.
async function chatLabels(sim, device) {
  const res = await asUser(
    sim,
    "owner@demo.test",
    "GET",
    `/api/wa/chats?device_jid=${encodeURIComponent(device)}`,
  );
  const chats = (await res.json()).payload.data.filter((c) => !c.chat_jid.endsWith("@g.us"));
  return [...new Set(chats.flatMap((c) => c.labels))].sort((a, b) => a.localeCompare(b, "id"));
}

const toast = (page, text) => page.getByText(text, { exact: true }).first().waitFor();

describe("campaigns", () => {
  const suite = useInboxSuite("campaigns");

  test("a gradual broadcast runs, pauses, resumes, retries its failures and exports", async () => {
    const { page } = suite;
    await page.emulateMedia({ colorScheme: "light" });
    await openCampaigns(page);
    const list = page.locator("table").first();
    await list.getByText("Promo Lebaran").waitFor();

    await page.getByRole("button", { name: "+ Broadcast Baru" }).click();
    await page.getByRole("heading", { name: "Broadcast Baru" }).waitFor();
    await page.getByLabel("Nama broadcast").fill("Promo Desember");
    await page.getByLabel("Perangkat").selectOption({ label: "CS Toko Online" });
    await page.getByLabel("Isi pesan").fill("{Halo|Hai} {{nama|Kak}}, promo Desember!");
    await page
      .getByLabel("Daftar nomor")
      .fill("081211110501, Budi Santoso\n081211110599;Ani\n6281211110502");
    await page.getByText("Hanya kirim ke kontak yang pernah chat").click();
    await page.getByRole("button", { name: "Bertahap" }).click();
    await page.getByRole("button", { name: "Min", exact: true }).click();
    await page.getByPlaceholder("15").fill("501");
    await page
      .getByText("Isi jumlah per hari, minimal tidak boleh lebih besar dari maksimal.")
      .waitFor();
    const submit = page.getByRole("button", { name: "Broadcast Baru", exact: true });
    assert.equal(await submit.isDisabled(), true, "a daily count above 500 blocks creation");
    await page.getByPlaceholder("10").fill("3");
    await page.getByPlaceholder("15").fill("3");
    const samples = page.getByRole("region", { name: "Tiga contoh hasil" });
    await samples
      .getByText(/^(Halo|Hai) Budi Santoso, promo Desember!$/)
      .first()
      .waitFor();
    await page.getByText("3 nomor · 3 per hari · ±1 hari kirim, selesai sekitar").waitFor();
    await page.screenshot({ path: artifactPath("campaigns form light"), fullPage: true });
    await submit.click();
    await toast(page, "Broadcast dibuat");

    const row = list.getByRole("row").filter({ hasText: "Promo Desember" });
    await row.getByText("Berjalan").waitFor();
    await row.getByText("🗓 Bertahap").waitFor();
    await row.getByRole("button", { name: "Jeda" }).click();
    await toast(page, "Broadcast dijeda");
    await row.getByText("Dijeda").waitFor();
    await row.getByRole("button", { name: "Lanjutkan" }).click();
    await toast(page, "Broadcast dilanjutkan");
    // The list reloads every 10 s while the broadcast runs.
    await waitFor(async () => /2 \/ 3\s*· 1 Gagal/.test(await row.innerText()), {
      what: "the broadcast to finish with one failure",
      limit: 45_000,
    });
    await row.getByText("Selesai").waitFor();

    await row.getByRole("button", { name: "Detail" }).click();
    const detail = page.getByRole("dialog", { name: "Promo Desember" });
    await detail.getByText("+6281211110599").waitFor();
    assert.match(
      await detail.getByRole("row").filter({ hasText: "+6281211110599" }).innerText(),
      /Gagal/,
    );
    await detail.getByRole("button", { name: /Kirim ulang yang gagal \(1\)/ }).click();
    await confirmWith(page, "Kirim ulang pesan yang gagal?", "Kirim ulang");
    await toast(page, "Penerima yang gagal diantrekan lagi");
    await detail.getByRole("button", { name: "Salin CSV" }).click();
    await toast(page, "CSV disalin");
    await page.screenshot({ path: artifactPath("campaigns detail light") });
    await detail.getByRole("button", { name: "⬇ Ekspor CSV" }).click();
    await detail.getByRole("button", { name: "Tutup" }).click();
    await waitFor(async () => /3 \/ 3/.test(await row.innerText()), {
      what: "the retried recipient to be sent",
      limit: 45_000,
    });
  });

  test("a label broadcast offers the chosen number's own labels and reaches its chats", async () => {
    const { page, sim } = suite;
    await openCampaigns(page);
    await page.getByRole("button", { name: "+ Broadcast Baru" }).click();
    await page.getByRole("heading", { name: "Broadcast Baru" }).waitFor();
    await page.getByRole("button", { name: "Label chat", exact: true }).click();
    const label = page.getByRole("combobox", { name: "Label chat" });
    const offered = async () =>
      (await label.locator("option").allInnerTexts()).filter((t) => t !== "Pilih label");
    const expected = {};
    for (const [name, jid] of [
      ["CS Toko Online", "6281234567890@s.whatsapp.net"],
      ["Gudang Pekalongan", "6285711223344@s.whatsapp.net"],
    ]) {
      expected[name] = await chatLabels(sim, jid);
      await page.getByLabel("Perangkat").selectOption({ label: name });
      await waitFor(
        async () => JSON.stringify(await offered()) === JSON.stringify(expected[name]),
        { what: `the labels of ${name}` },
      );
      assert.equal(await label.inputValue(), "", "a new number starts without a label");
      if (name === "CS Toko Online") await label.selectOption(expected[name][0]);
    }
    assert.notDeepEqual(expected["CS Toko Online"], expected["Gudang Pekalongan"]);

    // Every label offered reaches someone: the broadcast is created.
    await label.selectOption(expected["Gudang Pekalongan"][0]);
    await page.getByLabel("Nama broadcast").fill("Info gudang");
    await page.getByLabel("Isi pesan").fill("Halo {{nama|Kak}}, stok baru sudah masuk.");
    await page.getByRole("button", { name: "Broadcast Baru", exact: true }).click();
    await toast(page, "Broadcast dibuat");
    await page.locator("table").first().getByText("Info gudang").waitFor();
  });

  test("a story's viewers open a chat and become a follow-up broadcast", async () => {
    const { page } = suite;
    await page.emulateMedia({ colorScheme: "dark" });
    await openCampaigns(page);
    await page.getByRole("tab", { name: "Story" }).click();
    const live = page.getByRole("region", { name: "Aktif" });
    await live.getByText("Koleksi batik tulis terbaru sudah datang!").waitFor();
    await live.getByText(/^Aktif · sisa \d+ jam$/).waitFor();

    await page.getByRole("button", { name: "+ Story Baru" }).click();
    const form = page.getByRole("dialog", { name: "Story Baru" });
    await form.getByLabel("Perangkat").selectOption({ label: "CS Toko Online" });
    await form.getByLabel("Teks story").fill("Diskon akhir tahun 30%!");
    // Closing over typed text asks first.
    await form.getByRole("button", { name: "Batal" }).click();
    await confirmWith(page, "Buang story ini?", "Batal");
    await form.getByRole("button", { name: "Posting sekarang" }).click();
    await toast(page, "Story diposting");
    await page
      .getByRole("region", { name: "Terjadwal" })
      .getByText("Diskon akhir tahun 30%!")
      .waitFor();
    await page.screenshot({ path: artifactPath("campaigns stories dark"), fullPage: true });

    await live.getByRole("button", { name: "👁 4 melihat" }).click();
    const viewers = page.getByRole("dialog", { name: "Dilihat 4 kontak" });
    await viewers.getByText("Nomor disembunyikan WhatsApp").waitFor();
    await viewers.getByRole("button", { name: "Kirim broadcast ke 3 penonton" }).click();
    await page.getByRole("heading", { name: "Broadcast Baru" }).waitFor();
    await page.getByText("👁 Penerima diisi dari penonton story.", { exact: false }).waitFor();
    assert.match(await page.getByLabel("Nama broadcast").inputValue(), /^Follow-up story /);
    const lines = (await page.getByLabel("Daftar nomor").inputValue()).split("\n");
    assert.equal(lines.length, 3);
    await page.getByLabel("Isi pesan").fill("Terima kasih sudah melihat story kami!");
    await page.getByRole("button", { name: "Broadcast Baru", exact: true }).click();
    await toast(page, "Broadcast dibuat");
    await page
      .locator("table")
      .first()
      .getByText(/^Follow-up story /)
      .waitFor();

    await page.getByRole("tab", { name: "Story" }).click();
    await live.getByRole("button", { name: "👁 4 melihat" }).click();
    await viewers.getByRole("button", { name: "💬 Buka chat" }).first().click();
    await page.getByRole("region", { name: /^Percakapan dengan / }).waitFor();
  });
});
