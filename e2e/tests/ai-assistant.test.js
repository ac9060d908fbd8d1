// The AI assistant in Chromium against the real host and the simulator: a new FAQ that the
// playground answers from, its decision details, and unsaved settings kept across a visit to
// another screen.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { useInboxSuite } from "../support/inbox.js";
import { shell } from "../support/screens.js";

describe("AI assistant", () => {
  const suite = useInboxSuite("ai assistant");

  test("a new FAQ answers in the playground; unsaved settings survive a visit elsewhere", async () => {
    const { page } = suite;
    const rail = shell(page).rail;
    await rail.getByRole("button", { name: "Asisten AI" }).click();
    await page.getByRole("heading", { name: "Asisten AI", level: 1 }).waitFor();
    await page.getByText(/^Sisa kredit: 1\.250 balasan · 300 kredit hangus /).waitFor();

    await page.getByLabel("Nama asisten").fill("Ayu");
    await rail.getByRole("button", { name: "Kampanye" }).click();
    await page.getByRole("heading", { name: "Kampanye", level: 1 }).waitFor();
    await rail.getByRole("button", { name: "Asisten AI" }).click();
    assert.equal(await page.getByLabel("Nama asisten").inputValue(), "Ayu");
    await page.getByRole("button", { name: "Simpan", exact: true }).click();
    await page.getByText("Pengaturan asisten disimpan").waitFor();

    await page.getByRole("tab", { name: "Knowledge" }).click();
    await page.getByRole("button", { name: "+ Tambah FAQ" }).click();
    const dialog = page.getByRole("dialog", { name: "Tambah FAQ" });
    await dialog.getByLabel("Pertanyaan").fill("Apakah bisa bayar COD?");
    await dialog.getByLabel("Jawaban").fill("Bisa kak, COD tersedia untuk Pulau Jawa.");
    await dialog.getByRole("button", { name: "Simpan" }).click();
    await page.getByText("FAQ disimpan").waitFor();
    await page.getByRole("cell", { name: "Apakah bisa bayar COD?" }).waitFor();
    await page.emulateMedia({ colorScheme: "dark" });
    await page.screenshot({ path: artifactPath("ai knowledge dark"), fullPage: true });
    await page.emulateMedia({ colorScheme: "light" });

    await page.getByRole("tab", { name: "Playground" }).click();
    await page.getByText("Sisa uji coba gratis hari ini: 30").waitFor();
    const input = page.getByLabel("Pesan uji coba");
    await input.fill("Bisa bayar COD gak?");
    await page.getByRole("button", { name: "Kirim", exact: true }).click();
    const log = page.getByRole("log", { name: "Percakapan uji coba" });
    const answer = log.getByRole("button").filter({ hasText: "COD tersedia untuk Pulau Jawa" });
    await answer.waitFor();
    // The opener of a new conversation comes first, with Ayu's name in it.
    await log.getByText(/saya Ayu dari Batik Sekar/).waitFor();
    await page.getByText("Sisa uji coba gratis hari ini: 29").waitFor();
    await answer.click();
    const why = page.getByRole("complementary", { name: "Kenapa jawabannya begini?" });
    await why.getByText("Menjawab", { exact: true }).waitFor();
    await why.getByText('Cocok dengan FAQ "Apakah bisa bayar COD?"').waitFor();
    await why.getByText(/Token: \d+ masuk, \d+ keluar/).waitFor();
    await page.screenshot({ path: artifactPath("ai playground light"), fullPage: true });

    await page.getByRole("tab", { name: "Riwayat" }).click();
    await page.getByRole("button", { name: "Muat lebih lama" }).click();
    const history = page.locator("section.replies li");
    await history.nth(59).waitFor();
    assert.equal(await history.count(), 60);
    assert.equal(await page.getByRole("button", { name: "Muat lebih lama" }).count(), 0);
  });
});
