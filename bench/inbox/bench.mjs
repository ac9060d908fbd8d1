// The inbox page with a big inbox, in Chromium (browser mode) against the real host and the
// simulator: the chat list with thousands of chats beside a number with one page of them,
// opening a long thread beside a one-page thread and paging back through it, and the JS heap
// over an hour's worth of live frames.
//   node bench/inbox/bench.mjs [--chats 5000] [--frames 72000] [--rounds 5] ...
//   node bench/inbox/bench.mjs --parts thread --pages 20     (only the thread pass)
import { parseArgs } from "node:util";
import { makeAppDirs } from "../../e2e/support/app-dirs.js";
import { launchChromium } from "../../e2e/support/chromium.js";
import { startBrowserHost } from "../../e2e/support/host.js";
import { signIn } from "../../e2e/support/screens.js";
import { startSimulator } from "../../e2e/support/sim.js";
import { openDevtools } from "./devtools.mjs";
import { measureFeed } from "./feed.mjs";
import { measureList } from "./list.mjs";
import { countBridgeFrames, installProbes } from "./probes.mjs";
import { report } from "./report.mjs";
import { OWNER, seedInbox, serviceClient } from "./service.mjs";
import { measureThread } from "./thread.mjs";

const { values } = parseArgs({
  options: {
    chats: { type: "string", default: "5000" },
    "floor-chats": { type: "string", default: "200" },
    messages: { type: "string", default: "5000" },
    "floor-messages": { type: "string", default: "50" },
    frames: { type: "string", default: "72000" },
    every: { type: "string", default: "10000" },
    rounds: { type: "string", default: "5" },
    pages: { type: "string", default: "10" },
    step: { type: "string", default: "300" },
    calibrate: { type: "string", default: "200" },
    concurrency: { type: "string", default: "16" },
    parts: { type: "string", default: "list,thread,feed" },
  },
});
const { parts: partList, ...numbers } = values;
const opt = Object.fromEntries(
  Object.entries(numbers).map(([k, v]) => [k, Number(v)]),
);
// Which passes run: any of list, thread, feed (comma-separated).
const parts = new Set(partList.split(",").map((p) => p.trim()));
const LIMIT_MS = 120_000;
const VIEWPORT = { width: 1280, height: 800 };

async function openInbox(host, browser, setup) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  context.setDefaultTimeout(LIMIT_MS);
  const page = await context.newPage();
  await page.addInitScript(countBridgeFrames);
  await page.goto(host.entryUrl);
  await signIn(page, OWNER.email, OWNER.password);
  await page.evaluate(installProbes);
  await page.waitForFunction(
    (jid) =>
      document.querySelector('select[aria-label="Nomor WhatsApp"]')?.value ===
        jid && window.__inboxBench.listState().rows > 0,
    setup.shop.jid,
  );
  return page;
}

const started = Date.now();
const sim = await startSimulator();
let dirs;
let host;
let browser;
try {
  await sim.reset();
  const setup = await seedInbox(sim, await serviceClient(sim.url), {
    chats: opt.chats,
    floorChats: opt["floor-chats"],
    messages: opt.messages,
    floorMessages: opt["floor-messages"],
  });
  dirs = makeAppDirs();
  host = await startBrowserHost(dirs);
  browser = await launchChromium();
  const page = await openInbox(host, browser, setup);
  const common = { rounds: opt.rounds, step: opt.step, limitMs: LIMIT_MS };
  const devtools = await openDevtools(page);
  const list = parts.has("list")
    ? await measureList(page, devtools, setup, common)
    : null;
  const thread = parts.has("thread")
    ? await measureThread(page, devtools, setup, {
        ...common,
        pages: opt.pages,
      })
    : null;
  const feed = parts.has("feed")
    ? await measureFeed(page, devtools, sim, setup, {
        frames: opt.frames,
        every: opt.every,
        calibrate: opt.calibrate,
        concurrency: opt.concurrency,
        limitMs: LIMIT_MS,
      })
    : null;
  report({
    opt,
    setup,
    list,
    thread,
    feed,
    seconds: (Date.now() - started) / 1000,
  });
} finally {
  await browser?.close();
  await host?.stop();
  dirs?.remove();
  await sim.stop();
}
