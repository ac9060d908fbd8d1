// The campaigns page in Chromium (browser mode) against the real host and the simulator: the
// detail of a broadcast with 10,000 recipients beside one with 10 (open until its table is drawn,
// then scrolled and paged through), and 10,000 pasted recipient lines beside 10 (until the summary
// shows their count).
//   node bench/campaigns/bench.mjs [--recipients 10000] [--floor 10] [--rounds 5]
import { parseArgs } from "node:util";
import { makeAppDirs } from "../../e2e/support/app-dirs.js";
import { launchChromium } from "../../e2e/support/chromium.js";
import { startBrowserHost } from "../../e2e/support/host.js";
import { signIn } from "../../e2e/support/screens.js";
import { startSimulator } from "../../e2e/support/sim.js";
import { OWNER, SHOP } from "../inbox/service.mjs";
import { median, ms, printTable, ratio } from "../inbox/stats.mjs";

const { values } = parseArgs({
  options: {
    recipients: { type: "string", default: "10000" },
    floor: { type: "string", default: "10" },
    rounds: { type: "string", default: "5" },
  },
});
const BIG = Number(values.recipients);
const SMALL = Number(values.floor);
const ROUNDS = Number(values.rounds);
const LIMIT_MS = 120_000;

async function post(simUrl, path, body) {
  const login = await fetch(`${simUrl}/api/auth/authenticate`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify(OWNER),
  });
  const token = (await login.json()).payload.data.tokens.access_token;
  const orgs = await fetch(`${simUrl}/api/orgs`, {
    headers: { authorization: `Bearer ${token}` },
  });
  const org = (await orgs.json()).payload.data.find(
    (o) => o.name === "Toko Batik Sekar",
  );
  const res = await fetch(`${simUrl}${path}`, {
    method: "POST",
    headers: {
      authorization: `Bearer ${token}`,
      "content-type": "application/json",
      "x-organization": String(org.id),
    },
    body: JSON.stringify(body),
  });
  if (!res.ok)
    throw new Error(`POST ${path}: ${res.status} ${await res.text()}`);
  return (await res.json()).payload.data;
}

function broadcast(name, count) {
  return {
    device_jid: SHOP,
    name,
    text: "Halo {{nama|Kak}}",
    // Far ahead, so the list does not poll while the benchmark runs.
    scheduled_at: new Date(Date.now() + 7 * 86_400_000).toISOString(),
    pacing: {
      daily_min: 500,
      daily_max: 500,
      window_start: "00:00",
      window_end: "23:59",
      days: [0, 1, 2, 3, 4, 5, 6],
    },
    recipients: Array.from({ length: count }, (_, i) => ({
      phone: `62813${String(i).padStart(8, "0")}`,
      name: `Pelanggan ${i}`,
    })),
  };
}

// In the page: opens the detail of the named broadcast, answers ms until its table is drawn;
// then scrolls the dialog and pages through, answering the longest frame.
async function openDetail(page, name) {
  return page.evaluate(async (wanted) => {
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    const row = [...document.querySelectorAll("tr")].find((tr) =>
      tr.textContent.includes(wanted),
    );
    const button = [...row.querySelectorAll("button")].find((b) =>
      b.textContent.includes("Detail"),
    );
    const t0 = performance.now();
    button.click();
    for (;;) {
      await frame();
      const dialog = document.querySelector('[role="dialog"]');
      if (dialog?.querySelector("tbody tr")) break;
    }
    await frame();
    const open = performance.now() - t0;
    const dialog = document.querySelector('[role="dialog"]');
    const body = dialog.querySelector(".body");
    const stamps = [];
    let last = performance.now();
    let longest = 0;
    for (let step = 0; step < 40; step += 1) {
      body.scrollTop = (body.scrollHeight * step) / 40;
      if (step % 10 === 9)
        dialog
          .querySelector('nav[aria-label="Halaman"] button:last-child')
          ?.click();
      await frame();
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      stamps.push(now);
    }
    dialog.querySelector('button[aria-label="Tutup"]').click();
    await frame();
    return { open, longest };
  }, name);
}

// In the page: pastes `count` lines into the open form's list, answers ms until the summary
// shows the count.
async function paste(page, count) {
  return page.evaluate(async (n) => {
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    const area = document.querySelector('textarea[aria-label="Daftar nomor"]');
    const lines = Array.from(
      { length: n },
      (_, i) => `0813${String(i).padStart(8, "0")}, Pelanggan ${i}`,
    );
    area.value = "";
    area.dispatchEvent(new Event("input"));
    await frame();
    const t0 = performance.now();
    area.value = lines.join("\n");
    area.dispatchEvent(new Event("input"));
    for (;;) {
      await frame();
      if (
        document.querySelector(".summary")?.textContent.startsWith(`${n} nomor`)
      )
        break;
    }
    return performance.now() - t0;
  }, count);
}

// The same paste into a bare textarea outside the app: what the browser itself costs.
async function pasteBare(page, count) {
  return page.evaluate(async (n) => {
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    const area = document.createElement("textarea");
    area.rows = 8;
    document.body.append(area);
    const lines = Array.from(
      { length: n },
      (_, i) => `0813${String(i).padStart(8, "0")}, Pelanggan ${i}`,
    );
    await frame();
    const t0 = performance.now();
    area.value = lines.join("\n");
    area.dispatchEvent(new Event("input"));
    await frame();
    await frame();
    const spent = performance.now() - t0;
    area.remove();
    return spent;
  }, count);
}

const sim = await startSimulator();
let dirs;
let host;
let browser;
try {
  await sim.reset();
  await post(sim.url, "/api/org/broadcasts", broadcast("Bench besar", BIG));
  await post(sim.url, "/api/org/broadcasts", broadcast("Bench kecil", SMALL));
  dirs = makeAppDirs();
  host = await startBrowserHost(dirs);
  browser = await launchChromium();
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
  });
  context.setDefaultTimeout(LIMIT_MS);
  const page = await context.newPage();
  await page.goto(host.entryUrl);
  await signIn(page, OWNER.email, OWNER.password);
  await page
    .getByRole("navigation", { name: "Menu utama" })
    .getByRole("button", { name: "Kampanye" })
    .click();
  await page.getByText("Bench besar").waitFor();

  const detail = { big: [], small: [], bigFrame: [], smallFrame: [] };
  const parse = { big: [], small: [], bareBig: [], bareSmall: [] };
  for (let round = 0; round < ROUNDS; round += 1) {
    const big = await openDetail(page, "Bench besar");
    const small = await openDetail(page, "Bench kecil");
    detail.big.push(big.open);
    detail.bigFrame.push(big.longest);
    detail.small.push(small.open);
    detail.smallFrame.push(small.longest);
  }
  await page.getByRole("button", { name: "+ Broadcast Baru" }).click();
  await page.locator('textarea[aria-label="Daftar nomor"]').waitFor();
  for (let round = 0; round < ROUNDS; round += 1) {
    parse.big.push(await paste(page, BIG));
    parse.small.push(await paste(page, SMALL));
    parse.bareBig.push(await pasteBare(page, BIG));
    parse.bareSmall.push(await pasteBare(page, SMALL));
  }
  const row = (what, big, small) => [
    what,
    ms(median(big)),
    ms(median(small)),
    ratio(median(big), median(small)),
  ];
  printTable(
    [
      "measure (median ms)",
      `${BIG} recipients`,
      `${SMALL} recipients`,
      "big / small",
    ],
    [
      row("detail open to table drawn", detail.big, detail.small),
      row(
        "longest frame while scrolling and paging",
        detail.bigFrame,
        detail.smallFrame,
      ),
      row("pasted lines to summary", parse.big, parse.small),
      row(
        "peer: the same paste into a bare textarea",
        parse.bareBig,
        parse.bareSmall,
      ),
    ],
  );
  await context.close();
} finally {
  await browser?.close();
  await host?.stop();
  dirs?.remove();
  await sim.stop();
}
