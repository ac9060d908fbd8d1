// The reports' chart with 30 days of hourly traffic for 5 numbers (720 buckets, bars and the
// response line), in Chromium: the first paint and a theme switch of the screen's ChartBox,
// which updates its one chart in place, beside plain Chart.js that makes the chart anew for
// each change (the peer).
//   node bench/charts/bench.mjs [--runs 10] [--hours 720] [--numbers 5]
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { launchChromium } from "../../e2e/support/chromium.js";
import { printMarkdownTable } from "../support/table.mjs";

const { values } = parseArgs({
  options: {
    runs: { type: "string", default: "10" },
    hours: { type: "string", default: "720" },
    numbers: { type: "string", default: "5" },
  },
});
const runs = Number(values.runs);
const here = path.dirname(fileURLToPath(import.meta.url));
const frontend = path.resolve(here, "../../frontend");
const fromFrontend = createRequire(path.join(frontend, "package.json"));

// The page is built by the front end's own Vite, with its Vue and Chart.js.
const { build } = await import(fromFrontend.resolve("vite"));
const { default: vue } = await import(
  fromFrontend.resolve("@vitejs/plugin-vue")
);
const out = mkdtempSync(path.join(tmpdir(), "chart-bench-"));
await build({
  root: path.join(here, "page"),
  base: "./",
  logLevel: "warn",
  plugins: [vue()],
  resolve: {
    alias: {
      vue: fromFrontend.resolve("vue/dist/vue.runtime.esm-bundler.js"),
      "chart.js": path.join(frontend, "node_modules/chart.js/dist/chart.js"),
    },
  },
  build: { outDir: out, emptyOutDir: true, reportCompressedSize: false },
});

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
};
const server = createServer((req, res) => {
  const file = path.join(
    out,
    new URL(req.url, "http://x").pathname.replace(/\/$/, "/index.html"),
  );
  let body;
  try {
    body = readFileSync(file);
  } catch {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, {
    "content-type": TYPES[path.extname(file)] ?? "application/octet-stream",
  });
  res.end(body);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const browser = await launchChromium();
const times = {
  ours: { first: [], theme: [] },
  peer: { first: [], theme: [] },
};
try {
  // One warm-up round of each, then the rounds alternate between the two.
  for (let round = -1; round < runs; round += 1) {
    for (const who of ["ours", "peer"]) {
      const page = await browser.newPage({
        viewport: { width: 1280, height: 800 },
      });
      await page.goto(url);
      await page.waitForFunction(() => window.__chartBench);
      await page.evaluate(
        ([h, n]) => window.__chartBench.setData(h, n),
        [Number(values.hours), Number(values.numbers)],
      );
      const first = await page.evaluate(
        (w) => window.__chartBench[w].first(),
        who,
      );
      const dark = await page.evaluate(
        (w) => window.__chartBench[w].theme(true),
        who,
      );
      const light = await page.evaluate(
        (w) => window.__chartBench[w].theme(false),
        who,
      );
      await page.close();
      if (round < 0) continue;
      times[who].first.push(first);
      times[who].theme.push(dark, light);
    }
  }
} finally {
  await browser.close();
  server.close();
  rmSync(out, { recursive: true, force: true });
}

const median = (list) => {
  const s = [...list].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
};
const cell = (list) =>
  `${median(list).toFixed(1)} (${Math.min(...list).toFixed(1)}–${Math.max(...list).toFixed(1)})`;
const ratio = (key) =>
  `${(median(times.ours[key]) / median(times.peer[key])).toFixed(2)}×`;
console.log(
  `${values.hours} hourly buckets, ${values.numbers} numbers, ${runs} runs; medians in ms (min–max)`,
);
printMarkdownTable(
  ["program", "first paint ms", "theme switch ms"],
  [
    ["ChartBox (in place)", cell(times.ours.first), cell(times.ours.theme)],
    ["Chart.js anew (peer)", cell(times.peer.first), cell(times.peer.theme)],
    ["ours / peer", ratio("first"), ratio("theme")],
  ],
);
