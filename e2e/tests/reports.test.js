// Home and the reports in Chromium against the real host and the simulator: the blocks each
// user's rights allow, a waiting chat opened from home, a failed block that says so, every
// report tab with a filter change, the agent CSV copied and exported and read back, the charts
// in light and dark, and a pending verification confirmed while the tab is watched.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { PNG } from "pngjs";
import { artifactPath } from "../support/artifacts.js";
import { useBrowserSuite } from "../support/browser-suite.js";
import { recordBridgeFrames } from "../support/bridge-frames.js";
import { waitFor } from "../support/poll.js";
import { shell, signIn } from "../support/screens.js";
import { signInWindow } from "../support/window-app.js";
import { useWindowSuite } from "../support/window-suite.js";

const CONTEXT = { viewport: { width: 1400, height: 1000 }, timezoneId: "Asia/Jakarta" };
const envelope = (data) => ({
  code: "OK",
  message: "Berhasil",
  payload: { data, meta: null },
  errors: {},
});
// The campaigns, API keys and flow documents belong to other screens' areas of the service;
// their answers are set here so the home and report cards have something to show.
const CAMPAIGNS = [
  { id: 7, name: "Promo Akhir Tahun", status: "running", sent: 120, total: 400, pending: 250 },
  { id: 8, name: "Ucapan Natal", status: "scheduled", sent: 0, total: 0, pending: 0 },
  { id: 9, name: "Lama", status: "completed", sent: 10, total: 10, pending: 0 },
];
// The flow documents and one flow's figures come from the automation area.
const FLOW_DOCS = [
  {
    id: "flow-order",
    name: "Cek status pesanan",
    nodes: [
      { id: "n1", type: "message", text: "Halo! Kami bantu cek pesanan Anda." },
      { id: "n2", type: "ask", text: "Boleh kirim nomor pesanannya?" },
    ],
  },
];
const FLOW_STATS = {
  started: 40,
  completed: 22,
  to_agent: 8,
  abandoned: 6,
  in_progress: 4,
  drop_off: [{ node_id: "n2", abandoned: 6, escaped: 3 }],
};
// The flow list of the statistics tab, matching the documents above.
const FLOW_ROWS = [
  {
    flow_id: "flow-order",
    name: "Cek status pesanan",
    enabled: true,
    started: 40,
    completed: 22,
    to_agent: 8,
    abandoned: 6,
    in_progress: 4,
  },
  {
    flow_id: "flow-lama",
    name: "Promo Lebaran",
    enabled: false,
    started: 0,
    completed: 0,
    to_agent: 0,
    abandoned: 0,
    in_progress: 0,
  },
];
const KEYS = [{ id: 1 }, { id: 2 }, { id: 3, revoked_at: "2026-01-02T00:00:00Z" }];

// How many pixels of a PNG are within a small distance of a colour.
function pixelsNear(png, [r, g, b]) {
  const { data } = PNG.sync.read(png);
  let n = 0;
  for (let i = 0; i < data.length; i += 4) {
    if (Math.abs(data[i] - r) + Math.abs(data[i + 1] - g) + Math.abs(data[i + 2] - b) < 24) n += 1;
  }
  return n;
}
// The accent colour of the light and the dark theme, which the "Masuk" bars take.
const LIGHT_ACCENT = [0x34, 0x49, 0xa2];
const DARK_ACCENT = [0x8b, 0x9c, 0xf5];

describe("home and reports", () => {
  const suite = useBrowserSuite("reports", {
    context: CONTEXT,
    async beforeHost({ sim }) {
      await sim.control("POST", "force", {
        path: "/api/org/broadcasts",
        json: envelope(CAMPAIGNS),
      });
      await sim.control("POST", "force", { path: "/api/org/api-keys", json: envelope(KEYS) });
      await sim.control("POST", "force", { path: "/api/org/flows", json: envelope(FLOW_DOCS) });
      await sim.control("POST", "force", {
        path: "/api/org/flow-stats",
        json: envelope(FLOW_ROWS),
      });
      await sim.control("POST", "force", {
        path: "/api/org/flows/flow-order/stats",
        json: envelope(FLOW_STATS),
      });
    },
    async withPage(suite) {
      await suite.context.grantPermissions(["clipboard-read", "clipboard-write"], {
        origin: suite.host.origin,
      });
      suite.bridge = await recordBridgeFrames(suite.page);
    },
  });

  async function signedIn(email) {
    const { page } = suite;
    await page.goto(suite.host.entryUrl);
    await signIn(page, email);
    await shell(page).numberPicker.waitFor();
    return page;
  }
  const go = (page, label) =>
    shell(page).rail.getByRole("button", { name: label, exact: true }).click();

  test("home for an owner: every block, a failed report that says so, a chat opened", async () => {
    const page = await signedIn("owner@demo.test");
    await go(page, "Beranda");
    const home = page.locator(".page.home");
    await home
      .getByRole("heading", { level: 1, name: /^Selamat (pagi|siang|sore|malam), Rina$/ })
      .waitFor();
    await home.getByText("Dibalas otomatis · 24 jam terakhir").waitFor();
    await home.getByText(/^Saat ini, dari \d+ percakapan terbuka$/).waitFor();
    const campaigns = home.getByRole("region", { name: "Kampanye berjalan" });
    await campaigns.getByText("Promo Akhir Tahun").waitFor();
    assert.equal(
      await campaigns
        .getByRole("progressbar", { name: "Promo Akhir Tahun" })
        .getAttribute("aria-valuenow"),
      "38",
    );
    assert.equal(
      await campaigns
        .getByRole("progressbar", { name: "Ucapan Natal" })
        .getAttribute("aria-valuenow"),
      "0",
    );
    assert.equal(await campaigns.getByText("Lama").count(), 0);
    const numbers = home.getByRole("region", { name: "Nomor WhatsApp" });
    await numbers.getByText("Terputus").waitFor();
    assert.match(await numbers.innerText(), /CS Toko Online · \+6281234567890\s*Terhubung/);

    const waiting = home.getByRole("region", { name: "Perlu dibalas" });
    const rows = waiting.locator("button.row:not(.older)");
    await rows.first().waitFor();
    const count = await rows.count();
    assert.ok(count > 0 && count <= 6, `${count} waiting chats`);
    await page.screenshot({ path: artifactPath("reports home owner"), fullPage: true });

    // The report fails: the figures say so instead of showing zeros.
    await suite.sim.control("POST", "force", { path: "/api/org/reports/cs", status: 500 });
    await home.getByRole("button", { name: "Muat ulang" }).click();
    await home.getByText("Ringkasan 24 jam terakhir tidak bisa dimuat.").waitFor();
    assert.equal(await home.getByText("Menunggu balasan").count(), 0);
    await suite.sim.control("DELETE", "force?path=/api/org/reports/cs");

    const name = (await rows.first().locator(".name").innerText()).trim();
    await rows.first().click();
    await page.getByRole("region", { name: `Percakapan dengan ${name}` }).waitFor();
  });

  test("a read-only agent: home without report or campaigns, two report tabs", async () => {
    const page = await signedIn("agent@demo.test");
    await go(page, "Beranda");
    const home = page.locator(".page.home");
    await home
      .getByRole("region", { name: "Perlu dibalas" })
      .locator("button.row")
      .first()
      .waitFor();
    await home.getByRole("region", { name: "Nomor WhatsApp" }).waitFor();
    assert.equal(await home.getByText("Menunggu balasan").count(), 0);
    assert.equal(await home.getByText("Dibalas otomatis", { exact: false }).count(), 0);
    assert.equal(await home.getByRole("region", { name: "Kampanye berjalan" }).count(), 0);
    const counts = await suite.sim.requestCounts();
    assert.equal(counts["/api/org/reports/cs"] ?? 0, 0);

    await go(page, "Laporan");
    const tabs = page.getByRole("tablist");
    await tabs.waitFor();
    assert.deepEqual(await tabs.getByRole("tab").allInnerTexts(), [
      "Riwayat Pengiriman",
      "Verifikasi OTP",
    ]);
    assert.equal(await tabs.getByRole("tab", { selected: true }).innerText(), "Riwayat Pengiriman");
    await page.getByRole("heading", { name: "Traffic WhatsApp" }).waitFor();
    assert.equal(await page.getByText("Kunci API aktif").count(), 0);
  });

  test("the owner's reports: ranges, charts in both themes, agent CSV and every tab", async () => {
    const page = await signedIn("owner@demo.test");
    await go(page, "Laporan");
    const traffic = page.locator("section.traffic");
    await traffic.locator("tbody tr").filter({ hasText: "CS Toko Online" }).waitFor();
    await page.locator(".stat", { hasText: "Kunci API aktif" }).getByText("1 dicabut").waitFor();
    assert.equal(
      await page.locator(".stat", { hasText: "Kunci API aktif" }).locator(".value").innerText(),
      "2",
    );

    // A range and a number: the per-number table follows.
    await traffic.getByRole("button", { name: "7 hari" }).click();
    await traffic
      .getByRole("combobox", { name: "Perangkat" })
      .selectOption({ label: "Gudang Pekalongan" });
    await waitFor(
      async () =>
        (await traffic.locator("tbody tr").allInnerTexts())
          .join("|")
          .startsWith("Gudang Pekalongan"),
      {
        what: "the traffic of the warehouse number alone",
      },
    );
    assert.equal(await traffic.locator("tbody tr").count(), 1);
    const log = await suite.sim.control("GET", "requests/log?path=/api/wa/traffic");
    assert.match(log.at(-1).query, /device_jid=6285711223344%40s\.whatsapp\.net&range=7d/);

    // Customer-service report: 30 days shows the retention note.
    const cs = page.locator(".cs");
    await cs.locator("tbody tr").filter({ hasText: "Mantan anggota" }).waitFor();
    await cs.getByRole("button", { name: "30 hari" }).click();
    await cs.getByText(/^Pesan disimpan selama 30 hari, jadi rentang/).waitFor();
    await cs.locator("canvas").scrollIntoViewIfNeeded();
    await page.screenshot({ path: artifactPath("reports charts light"), fullPage: true });
    const chart = cs.locator("canvas");
    assert.ok(pixelsNear(await chart.screenshot(), LIGHT_ACCENT) > 500, "bars in the light accent");

    await page.getByRole("button", { name: "Gelap" }).click();
    await waitFor(async () => pixelsNear(await chart.screenshot(), DARK_ACCENT) > 500, {
      what: "the bars redrawn in the dark accent",
    });
    assert.equal(
      pixelsNear(await chart.screenshot(), LIGHT_ACCENT),
      0,
      "no bar left in the light accent",
    );
    await page.screenshot({ path: artifactPath("reports charts dark"), fullPage: true });
    const csCalls = (await suite.sim.requestCounts())["/api/org/reports/cs"];
    await page.getByRole("button", { name: "Terang" }).click();
    assert.equal(
      (await suite.sim.requestCounts())["/api/org/reports/cs"],
      csCalls,
      "no reload for a theme",
    );

    // The agent CSV: copied, then exported; both read back.
    await cs.getByRole("button", { name: "Salin CSV" }).click();
    await page.getByText("CSV disalin").waitFor();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const lines = copied.split("\r\n");
    assert.equal(lines[0], "range,30d");
    assert.equal(
      lines[3],
      "agent,replies,rooms,median_response_s,p90_response_s,within_5m_pct,open_assigned",
    );
    assert.ok(
      lines.some((l) => /^Mantan anggota,/.test(l)),
      copied,
    );
    assert.ok(
      lines.some((l) => /^[^,]+,\d+,\d+,,,,\d+$/.test(l)),
      "an agent without answers has empty cells",
    );
    await cs.getByRole("button", { name: "⬇ Ekspor CSV" }).click();
    const [save] = await waitFor(() => suite.bridge.calls("SaveText").then((c) => c.length && c), {
      what: "the CSV handed to the host",
    });
    assert.match(save.args[0], /^pelaso-cs-report-30d-\d{4}-\d{2}-\d{2}\.csv$/);
    assert.equal(save.args[1], `\uFEFF${copied}`);

    const tabs = page.getByRole("tablist");
    // Flow statistics: another range reloads the table.
    await tabs.getByRole("tab", { name: "Statistik Flow" }).click();
    const flows = page.locator(".flows");
    await flows.getByRole("row", { name: /Cek status pesanan/ }).waitFor();
    await flows
      .getByRole("group", { name: "Rentang waktu" })
      .getByRole("button", { name: "90 hari" })
      .click();
    await waitFor(
      async () =>
        /range=90d/.test(
          (await suite.sim.control("GET", "requests/log?path=/api/org/flow-stats")).at(-1).query,
        ),
      {
        what: "the flow statistics of 90 days",
      },
    );
    await flows.getByText(/Promo Lebaran\s*\(nonaktif\)/).waitFor();
    await flows.getByRole("heading", { name: "Detail: Cek status pesanan" }).waitFor();
    const dropoff = flows.locator(".dropoff");
    await dropoff.getByText("2. Tanya · Boleh kirim nomor pesanannya?").waitFor();
    await dropoff.getByRole("img", { name: "6 berhenti menjawab, 3 minta tim" }).waitFor();

    // Sent messages: the status filter.
    await tabs.getByRole("tab", { name: "Riwayat Pengiriman" }).click();
    const sent = page.locator("tbody tr", { hasText: "Resi pengiriman" }).first();
    await sent.waitFor();
    await page.getByRole("combobox", { name: "Status" }).selectOption("read");
    await waitFor(
      async () => {
        const badges = await page.locator("tbody .badge").allInnerTexts();
        return badges.length > 0 && badges.every((b) => b === "✓✓ Dibaca");
      },
      { what: "only read messages" },
    );

    // Activity: the member filter.
    await tabs.getByRole("tab", { name: "Log Aktivitas" }).click();
    await page
      .getByText("Mencabut API key")
      .or(page.getByText("Membuat API key"))
      .first()
      .waitFor();
    await page
      .getByRole("combobox", { name: "Anggota" })
      .selectOption({ label: "Yoga Pratama · cs@demo.test" });
    await waitFor(
      async () => {
        const who = await page.locator("tbody .actor strong").allInnerTexts();
        return who.length > 0 && who.every((n) => n === "Yoga Pratama");
      },
      { what: "only Yoga's actions" },
    );
  });

  test("a pending verification turns confirmed while the tab is watched", async () => {
    const page = await signedIn("owner@demo.test");
    await suite.sim.control("POST", "reports/verification", {
      code: "PLS-424242",
      reference: "order-9001",
      confirm_after_ms: 7000,
    });
    await go(page, "Laporan");
    await page.getByRole("tab", { name: "Verifikasi OTP" }).click();
    await page.getByRole("combobox", { name: "Status" }).selectOption("pending");
    const row = page.locator("tbody tr", { hasText: "PLS-424242" });
    await row.getByText("Menunggu", { exact: true }).waitFor();
    await page.getByText("Menunggu kode masuk…").waitFor();
    await page.getByRole("combobox", { name: "Status" }).selectOption("");
    await row.getByText("Terkonfirmasi").waitFor();
    assert.match(await row.innerText(), /\+6281299887766/);
    await page.getByText("Menunggu kode masuk…").waitFor({ state: "detached" });
  });
});

// The charts in the app's own WebKitGTK window: the same canvas recoloured by the theme switch.
describe("reports in the window", () => {
  const suite = useWindowSuite("reports window");

  // Pixels of the customer-service chart's canvas near a colour, counted in the page.
  const canvasPixels = (session, [r, g, b]) =>
    session.execute(
      `const canvas = document.querySelector(".cs canvas");
      if (!canvas || canvas.width === 0) return 0;
      const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      let n = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (Math.abs(data[i] - ${r}) + Math.abs(data[i + 1] - ${g}) + Math.abs(data[i + 2] - ${b}) < 24) n += 1;
      }
      return n;`,
    );

  test("the report charts in light and dark", async () => {
    const { session } = await suite.startApp();
    await signInWindow(session, "owner@demo.test");
    await session.click(
      await waitFor(() => session.find('nav button[title="Laporan"]'), { what: "the rail" }),
    );
    await session.click(
      await waitFor(() => session.find('button[aria-label="Terang"]'), {
        what: "the theme switch",
      }),
    );
    await waitFor(async () => (await canvasPixels(session, LIGHT_ACCENT)) > 500, {
      what: "the chart's bars in the light accent",
    });
    await session.execute(
      `document.querySelector(".cs canvas").scrollIntoView({ block: "center" });`,
    );
    await session.screenshot(artifactPath("reports window charts light"));

    await session.click(await session.find('button[aria-label="Gelap"]'));
    await waitFor(async () => (await canvasPixels(session, DARK_ACCENT)) > 500, {
      what: "the chart's bars in the dark accent",
    });
    assert.equal(await canvasPixels(session, LIGHT_ACCENT), 0);
    await session.screenshot(artifactPath("reports window charts dark"));
  });
});
