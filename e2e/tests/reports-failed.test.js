// Reports whose loads fail, in Chromium against the real host and the simulator: each block
// states its failure with the service's reason and keeps stating it once the toast is gone,
// instead of zeros and "nothing here yet" that read as real figures.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { useBrowserSuite } from "../support/browser-suite.js";
import { shell, signIn } from "../support/screens.js";

const FAILING = [
  "/api/wa/traffic",
  "/api/org/reports/cs",
  "/api/org/flow-stats",
  "/api/org/api-keys",
];

describe("reports with failed loads", () => {
  const suite = useBrowserSuite("reports-failed");

  test("every report block shows its failure, not an empty answer", async () => {
    for (const path of FAILING) await suite.sim.control("POST", "force", { path, status: 500 });
    const page = await suite.openPage();
    await page.setViewportSize({ width: 1400, height: 1000 });
    await signIn(page, "owner@demo.test");
    await shell(page).numberPicker.waitFor();
    await shell(page).rail.getByRole("button", { name: "Laporan", exact: true }).click();

    const alert = (text) => page.getByRole("alert").filter({ hasText: text });
    for (const text of [
      "Traffic WhatsApp tidak bisa dimuat.",
      "Laporan CS tidak bisa dimuat.",
      "Tidak bisa dimuat.",
    ]) {
      await alert(text).first().waitFor();
    }
    // Once the toasts have gone, the blocks still say so.
    await page.locator(".toast").first().waitFor({ state: "detached" });
    const reports = page.locator(".page.reports");
    const shown = await reports.innerText();
    for (const misleading of ["Tidak ada pesan di rentang ini.", "0%", "Chat aktif"]) {
      assert.equal(shown.includes(misleading), false, misleading);
    }
    await page.screenshot({ path: artifactPath("reports failed loads"), fullPage: true });

    await page.getByRole("tab", { name: "Statistik Flow" }).click();
    await alert("Statistik flow tidak bisa dimuat.").waitFor();
    assert.equal((await reports.innerText()).includes("Buat flow pertama"), false);
    await page.screenshot({ path: artifactPath("reports failed flow statistics"), fullPage: true });
  });
});
