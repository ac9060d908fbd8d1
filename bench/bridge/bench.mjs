// Bridge round trips, page -> host -> page, in both transports: the browser mode's WebSocket
// (Chromium) and the window's script message handler (WebKitGTK through WebKitWebDriver), for a
// call the host answers alone, a small service call and a 1 MiB service answer. The peer is the
// same service request from Node straight to the simulator.
//   node bench/bridge/bench.mjs [--calls N] [--blobs N]
import { parseArgs } from "node:util";
import { makeAppDirs } from "../../e2e/support/app-dirs.js";
import { launchChromium } from "../../e2e/support/chromium.js";
import { startBrowserHost } from "../../e2e/support/host.js";
import { startSimulator } from "../../e2e/support/sim.js";
import { waitFor } from "../../e2e/support/poll.js";
import {
  signInWindow,
  startWindowApp,
  waitForDesktopPage,
} from "../../e2e/support/window-app.js";
import { browserExpression, windowScript } from "./page-loop.mjs";
import { directSeries } from "./peer.mjs";
import { printTable, summarise } from "./stats.mjs";

const { values } = parseArgs({
  options: {
    calls: { type: "string", default: "2000" },
    blobs: { type: "string", default: "50" },
  },
});
const calls = Number(values.calls);
const blobs = Number(values.blobs);
const BLOB_BYTES = 1024 * 1024;
const ACCOUNT = { email: "owner@demo.test", password: "demo-pelaso" };
const LOGIN = ["", ACCOUNT.email, ACCOUNT.password];

const PLAN = [
  {
    name: "host only (unknown method)",
    method: "Nope",
    args: [],
    expect: "reject",
  },
  {
    name: "small Call (/api/test/empty)",
    method: "Call",
    args: ["GET", "/api/test/empty", {}, ""],
    expect: { dataLength: undefined },
  },
  {
    name: "1 MiB Call (/api/test/blob)",
    method: "Call",
    args: ["GET", "/api/test/blob", { size: String(BLOB_BYTES) }, ""],
    expect: { dataLength: BLOB_BYTES },
  },
].map((step) => {
  const count = step.expect.dataLength === BLOB_BYTES ? blobs : calls;
  return { ...step, count, warmup: Math.max(1, Math.round(count / 10)) };
});

const PEER_STEPS = [
  { name: PLAN[1].name, path: "/api/test/empty", count: calls },
  {
    name: PLAN[2].name,
    path: `/api/test/blob?size=${BLOB_BYTES}`,
    count: blobs,
  },
].map((step) => ({
  ...step,
  warmup: Math.max(1, Math.round(step.count / 10)),
}));

async function inChromium() {
  const dirs = makeAppDirs();
  const host = await startBrowserHost(dirs);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(host.entryUrl);
    await page.getByLabel("Email", { exact: true }).waitFor();
    return await page.evaluate(browserExpression({ login: LOGIN, plan: PLAN }));
  } finally {
    await browser.close();
    await host.stop();
    dirs.remove();
  }
}

// The window on the login screen (signed in by the bench's own call, so the page stays there), or
// signed in through the form like a user, with the page showing the inbox.
async function inWindow({ throughForm }) {
  const dirs = makeAppDirs();
  const app = await startWindowApp(dirs);
  try {
    await waitForDesktopPage(app.session);
    if (throughForm) {
      await signInWindow(app.session, ACCOUNT.email);
      await waitFor(
        () =>
          app.session.execute(
            `return !!document.querySelector("strong.who-name")`,
          ),
        { what: "the signed-in page" },
      );
    }
    await app.session.setScriptLimit(30 * 60 * 1000);
    const answer = await app.session.executeAsync(
      windowScript({ login: throughForm ? null : LOGIN, plan: PLAN }),
    );
    if (answer.error) throw new Error(`in the window: ${answer.error}`);
    return answer.ok;
  } finally {
    await app.stop();
    dirs.remove();
  }
}

const sim = await startSimulator();
const rows = [];
const add = (transport, results) => {
  for (const result of results)
    rows.push({ transport, call: result.name, ...summarise(result) });
};
try {
  await sim.reset();
  add("browser (WebSocket)", await inChromium());
  await sim.reset();
  add("window, login screen", await inWindow({ throughForm: false }));
  await sim.reset();
  add("window, signed in", await inWindow({ throughForm: true }));
  await sim.reset();
  add("peer: Node → sim", await directSeries(sim.url, ACCOUNT, PEER_STEPS));
} finally {
  await sim.stop();
}

printTable(rows);
console.log();
for (const step of PLAN) {
  const of = (transport) =>
    rows.find((r) => r.transport.startsWith(transport) && r.call === step.name);
  const [browser, login, signedIn, peer] = [
    of("browser"),
    of("window, login"),
    of("window, signed"),
    of("peer"),
  ];
  const parts = [
    `window/browser mean ${(login.mean / browser.mean).toFixed(2)}× (login screen), ` +
      `${(signedIn.mean / browser.mean).toFixed(2)}× (signed in)`,
  ];
  if (peer) {
    parts.push(`browser/peer ${(browser.mean / peer.mean).toFixed(2)}×`);
    parts.push(
      `signed-in window/peer ${(signedIn.mean / peer.mean).toFixed(2)}×`,
    );
  }
  console.log(`${step.name}: ${parts.join(", ")}`);
}
