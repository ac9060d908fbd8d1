// The flow editor with a big flow, in Chromium (browser mode) against the real host and the
// simulator: opening a flow of 200 steps beside one of 10, and typing in a step of each, timed
// from the input event to the frame painted after it.
//   node bench/automation/bench.mjs [--steps 200] [--floor-steps 10] [--rounds 5] [--keys 40]
import { parseArgs } from "node:util";
import { makeAppDirs } from "../../e2e/support/app-dirs.js";
import { launchChromium } from "../../e2e/support/chromium.js";
import { startBrowserHost } from "../../e2e/support/host.js";
import { signIn } from "../../e2e/support/screens.js";
import { startSimulator } from "../../e2e/support/sim.js";
import { median, ms, percentile, printTable, ratio } from "../inbox/stats.mjs";

const { values } = parseArgs({
  options: {
    steps: { type: "string", default: "200" },
    "floor-steps": { type: "string", default: "10" },
    rounds: { type: "string", default: "5" },
    keys: { type: "string", default: "40" },
  },
});
const opt = Object.fromEntries(
  Object.entries(values).map(([k, v]) => [k, Number(v)]),
);
const BATIK = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
const OWNER = { email: "owner@demo.test", password: "demo-pelaso" };

// A flow that uses every kind of step, texts with variables, and jumps.
function bigFlow(name, steps) {
  const nodes = [];
  for (let i = 0; i < steps; i += 1) {
    const id = `b${i}`;
    switch (i % 6) {
      case 0:
        nodes.push({
          id,
          type: "message",
          text: `Langkah ${i}: halo {{nama}}, ini pesan yang cukup panjang untuk diuji.`,
        });
        break;
      case 1:
        nodes.push({
          id,
          type: "ask",
          text: `Pertanyaan ${i}?`,
          save: i === 1 ? "nama" : `jawaban${i}`,
          validate: "number",
          min: 1,
          max: 20,
          error: "Angka saja ya.",
        });
        break;
      case 2:
        nodes.push({
          id,
          type: "choice",
          text: `Pilih ${i}, {{nama}}`,
          save: `pilihan${i}`,
          options: [
            { label: "A", price: 1000 },
            { label: "B", price: 0 },
          ],
        });
        break;
      case 3:
        nodes.push({
          id,
          type: "condition",
          var: "nama",
          op: "contains",
          value: "a",
          then: `b${Math.min(steps - 1, i + 3)}`,
          else: "",
        });
        break;
      case 4:
        nodes.push({
          id,
          type: "action",
          actions: [{ kind: "tag", tag: `tag-${i}` }, { kind: "crm" }],
        });
        break;
      default:
        nodes.push({
          id,
          type: "message",
          text: `Total {{total}} untuk {{nama}} (${i})`,
        });
    }
  }
  return {
    name,
    device_jid: "",
    enabled: false,
    schedule: "always",
    trigger: ["bench"],
    escape: ["agen"],
    escape_hint: true,
    escape_hint_text: "Ketik {{kata}} kapan saja untuk bicara dengan tim kami.",
    escape_reply: "Sebentar ya.",
    escape_after_hours: "",
    nodes,
  };
}

async function seed(url) {
  const post = (path, body, token) =>
    fetch(url + path, {
      method: "POST",
      headers: {
        "content-type": "application/json",
        ...(token && {
          Authorization: `Bearer ${token}`,
          "X-Organization": BATIK,
        }),
      },
      body: JSON.stringify(body),
    }).then((r) => r.json());
  const token = (await post("/api/auth/authenticate", OWNER)).payload.data
    .tokens.access_token;
  await post("/api/org/flows", bigFlow("Bench besar", opt.steps), token);
  await post(
    "/api/org/flows",
    bigFlow("Bench kecil", opt["floor-steps"]),
    token,
  );
}

// In the page: clicks the flow's name and resolves to the ms until its last step is painted.
function timeOpen([name, steps]) {
  const afterPaint = () =>
    new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  const button = [...document.querySelectorAll("button")].find(
    (b) => b.textContent.trim() === name,
  );
  const start = performance.now();
  button.click();
  return new Promise((resolve) => {
    const check = async () => {
      if (document.querySelectorAll("[data-node]").length === steps) {
        await afterPaint();
        resolve(performance.now() - start);
      } else requestAnimationFrame(check);
    };
    check();
  });
}

// In the page: records, for every input event, the ms until the frame after it was painted.
function recordTyping() {
  window.__typing = [];
  document.addEventListener(
    "input",
    (event) => {
      const start = event.timeStamp;
      requestAnimationFrame(() =>
        setTimeout(() => window.__typing.push(performance.now() - start), 0),
      );
    },
    true,
  );
}

async function measure(page, name, steps) {
  await page.getByRole("tab", { name: "Flow Chatbot" }).click();
  await page.getByRole("button", { name, exact: true }).waitFor();
  const open = await page.evaluate(timeOpen, [name, steps]);
  const field = page
    .locator("[data-node]")
    .nth(Math.floor(steps / 2))
    .locator("textarea, input")
    .first();
  await field.click();
  await page.evaluate(() => (window.__typing = []));
  for (let i = 0; i < opt.keys; i += 1)
    await page.keyboard.type("x", { delay: 40 });
  await page.waitForTimeout(200);
  const typing = await page.evaluate(() => window.__typing);
  await page.getByRole("button", { name: "← Semua flow" }).click();
  await page
    .getByRole("dialog", { name: "Belum disimpan" })
    .getByRole("button", { name: "Keluar" })
    .click();
  return { open, typing };
}

const sim = await startSimulator();
let dirs;
let host;
let browser;
try {
  await sim.reset();
  await seed(sim.url);
  dirs = makeAppDirs();
  host = await startBrowserHost(dirs);
  browser = await launchChromium();
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
  });
  context.setDefaultTimeout(120_000);
  const page = await context.newPage();
  await page.goto(host.entryUrl);
  await signIn(page, OWNER.email, OWNER.password);
  await page.getByRole("combobox", { name: "Nomor WhatsApp" }).waitFor();
  await page.evaluate(recordTyping);
  await page
    .getByRole("navigation", { name: "Menu utama" })
    .getByRole("button", { name: "Otomasi", exact: true })
    .click();

  const results = {
    big: { open: [], typing: [] },
    small: { open: [], typing: [] },
  };
  // One warm-up of each, then alternating rounds.
  await measure(page, "Bench besar", opt.steps);
  await measure(page, "Bench kecil", opt["floor-steps"]);
  for (let round = 0; round < opt.rounds; round += 1) {
    for (const [key, name, steps] of [
      ["big", "Bench besar", opt.steps],
      ["small", "Bench kecil", opt["floor-steps"]],
    ]) {
      const r = await measure(page, name, steps);
      results[key].open.push(r.open);
      results[key].typing.push(...r.typing);
    }
  }
  const { big, small } = results;
  console.log(`\n${opt.rounds} rounds, ${opt.keys} keys per round\n`);
  printTable(
    [
      "flow",
      "open ms (median)",
      "open ms (max)",
      "input→paint p50",
      "input→paint p95",
      "inputs",
    ],
    [
      [
        `${opt.steps} steps`,
        ms(median(big.open)),
        ms(Math.max(...big.open)),
        ms(percentile(big.typing, 0.5)),
        ms(percentile(big.typing, 0.95)),
        big.typing.length,
      ],
      [
        `${opt["floor-steps"]} steps`,
        ms(median(small.open)),
        ms(Math.max(...small.open)),
        ms(percentile(small.typing, 0.5)),
        ms(percentile(small.typing, 0.95)),
        small.typing.length,
      ],
      [
        "big / small",
        ratio(median(big.open), median(small.open)),
        "",
        ratio(percentile(big.typing, 0.5), percentile(small.typing, 0.5)),
        ratio(percentile(big.typing, 0.95), percentile(small.typing, 0.95)),
        "",
      ],
    ],
  );
  await context.close();
} finally {
  await browser?.close();
  await host?.stop();
  dirs?.remove();
  await sim.stop();
}
