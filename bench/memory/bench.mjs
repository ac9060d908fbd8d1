// Memory of the signed-in inbox over a working stretch: the real window (WebKitGTK) against
// Debian's Chromium showing the same page through the browser mode as an app window, in the
// same run, one after the other. PSS is summed over each program's process tree (for Chromium
// not the serving host) after sign-in, after a 5,000-message chat was opened and ten older pages
// loaded, every few minutes of live frames at 20/s and at their end.
//   node bench/memory/bench.mjs [--minutes 60] [--every 5] [--runs 1]
import { parseArgs } from "node:util";
import { installProbes } from "../inbox/probes.mjs";
import { OWNER, seedInbox, serviceClient } from "../inbox/service.mjs";
import { startSimulator } from "../../e2e/support/sim.js";
import { sleep, waitFor } from "../../e2e/support/poll.js";
import { liveFrames } from "./live.mjs";
import { report } from "./report.mjs";
import { startChromium, startWindow } from "./programs.mjs";
import { mappingSummary, treeMemory } from "./proc.mjs";

const { values } = parseArgs({
  options: {
    minutes: { type: "string", default: "60" },
    every: { type: "string", default: "5" },
    runs: { type: "string", default: "1" },
    settle: { type: "string", default: "10" },
    chats: { type: "string", default: "5000" },
    messages: { type: "string", default: "5000" },
    pages: { type: "string", default: "10" },
    programs: { type: "string", default: "window,chromium" },
    // Also print the biggest mappings of each program's biggest process at every point.
    mappings: { type: "boolean", default: false },
  },
});
const MINUTES = Number(values.minutes);
const EVERY_MS = Number(values.every) * 60_000;
const RUNS = Number(values.runs);
const SETTLE_MS = Number(values.settle) * 1000;
const PAGES = Number(values.pages);
const LIMIT_MS = 120_000;
const SAMPLES = 5;
const STARTERS = {
  window: () => startWindow(OWNER.email),
  chromium: () => startChromium(OWNER.email, OWNER.password),
};
const programs = values.programs.split(",").map((p) => p.trim());

const call = (program, method, ...args) =>
  program.evaluate(
    `window.__inboxBench[${JSON.stringify(method)}](...${JSON.stringify(args)})`,
  );

/** After a quiet moment, the median of a few readings a second apart (by total PSS). */
async function measure(program, point) {
  await sleep(SETTLE_MS);
  const readings = [];
  for (let i = 0; i < SAMPLES; i += 1) {
    if (i) await sleep(1000);
    readings.push(treeMemory(program.root));
  }
  readings.sort((a, b) => a.pss - b.pss);
  const reading = readings[Math.floor(SAMPLES / 2)];
  const parts = reading.processes
    .filter((p) => p.pss >= 1)
    .map(
      (p) =>
        `${p.label} ${p.pss.toFixed(1)} (anon ${p.anon.toFixed(1)}, file ${p.file.toFixed(1)})`,
    )
    .join("; ");
  console.log(
    `  ${program.name}, ${point}: PSS ${reading.pss.toFixed(1)} MiB — ${parts}`,
  );
  if (values.mappings) {
    const biggest = reading.processes[0];
    const maps = mappingSummary(biggest.pid)
      .map((m) => `${m.backing} ${m.mib.toFixed(1)}`)
      .join(", ");
    console.log(`    ${biggest.label}'s biggest mappings (PSS MiB): ${maps}`);
  }
  return { point, ...reading };
}

async function pass(sim, name) {
  await sim.reset();
  const setup = await seedInbox(sim, await serviceClient(sim.url), {
    chats: Number(values.chats),
    floorChats: 200,
    messages: Number(values.messages),
    floorMessages: 50,
  });
  const program = await STARTERS[name]();
  const points = [];
  try {
    await program.signIn();
    await waitFor(
      () =>
        program.evaluate(
          `!!document.querySelector('[role="listbox"][aria-label="Daftar chat"] [role="option"]')`,
        ),
      { what: `the inbox in the ${name} after signing in`, limit: LIMIT_MS },
    );
    await program.evaluate(`(${installProbes})()`);
    points.push(await measure(program, "signed in"));

    const chosen = await program.evaluate(
      `document.querySelector('select[aria-label="Nomor WhatsApp"]')?.value`,
    );
    if (chosen !== setup.shop.jid)
      await call(program, "selectNumber", setup.shop.jid, LIMIT_MS);
    await call(program, "listToTop");
    await call(
      program,
      "openChat",
      setup.long.name,
      setup.long.newest,
      LIMIT_MS,
    );
    const older = await call(program, "olderPages", {
      pages: PAGES,
      step: 300,
      limitMs: LIMIT_MS,
    });
    if (older.perPage.length < PAGES)
      throw new Error(`only ${older.perPage.length} older pages came in`);
    points.push(await measure(program, `chat open, ${PAGES} older pages`));

    const start = Date.now();
    let next = EVERY_MS;
    const live = { frames: 0 };
    while (Date.now() - start < MINUTES * 60_000) {
      const until = Math.min(start + next, start + MINUTES * 60_000);
      const sent = await liveFrames(sim, setup, until - Date.now(), live.state);
      live.frames += sent.frames;
      live.state = sent.state;
      if (!program.alive())
        throw new Error(`the ${name} ended during the live frames`);
      const minutes = (Date.now() - start) / 60_000;
      if (Date.now() - start < MINUTES * 60_000 - 1000) {
        points.push(await measure(program, `live ${minutes.toFixed(0)} min`));
        next += EVERY_MS;
      }
    }
    // The page is still with us: the newest customer message reached the list.
    const last = live.state?.lastText;
    const seen =
      !last ||
      (await waitFor(
        () =>
          program.evaluate(
            `document.body.textContent.includes(${JSON.stringify(last)})`,
          ),
        { what: `"${last}" in the ${name}'s page`, limit: 30_000 },
      ).catch(() => false));
    points.push(await measure(program, `after ${MINUTES} min live`));
    console.log(
      `  ${name}: ${live.frames} live frames sent, the last message ${seen ? "seen" : "NOT seen"} in the page`,
    );
    return { name, points, frames: live.frames, seen };
  } finally {
    await program.stop();
  }
}

const started = Date.now();
const sim = await startSimulator();
const runs = [];
try {
  for (let run = 1; run <= RUNS; run += 1) {
    // Alternate which program goes first from run to run.
    const order = run % 2 ? programs : [...programs].reverse();
    const passes = {};
    for (const name of order) {
      console.log(`run ${run}: ${name}`);
      passes[name] = await pass(sim, name);
    }
    runs.push(passes);
  }
} finally {
  await sim.stop();
}
report({
  runs,
  programs,
  minutes: MINUTES,
  seconds: (Date.now() - started) / 1000,
});
