// Idle cost of the signed-in window: CPU time of the real window's process tree (the program
// and its WebKit helper processes) while the inbox is shown and nothing happens (no demo
// frames), and while the window is hidden to the tray; beside it Chromium showing the same
// page through the browser mode as an app window (`--app=`), shown and then minimised and unmapped.
//   node bench/idle/bench.mjs [--seconds 120] [--settle 20] [--runs 2] [--programs window,chromium]
//   node bench/idle/bench.mjs --programs window --window-env WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR=1
// One sign-in through the window stores the session in the keyring; each run then starts the
// program plainly (no automation, no inspector, no driver attached), as a person does, and it
// comes up signed in on the inbox.
import { execFileSync } from "node:child_process";
import { readdirSync } from "node:fs";
import { parseArgs } from "node:util";
import { makeAppDirs } from "../../e2e/support/app-dirs.js";
import { HOST_BINARY } from "../../e2e/support/config.js";
import { sleep, waitFor } from "../../e2e/support/poll.js";
import { launch } from "../../e2e/support/processes.js";
import { DEMO_PASSWORD } from "../../e2e/support/screens.js";
import { startSimulator } from "../../e2e/support/sim.js";
import { signInWindow, startWindowApp } from "../../e2e/support/window-app.js";
import { startChromium } from "../memory/programs.mjs";
import { processTree, readText } from "../memory/proc.mjs";
import { printMarkdownTable as printTable } from "../support/table.mjs";

const { values } = parseArgs({
  options: {
    seconds: { type: "string", default: "120" },
    settle: { type: "string", default: "20" },
    runs: { type: "string", default: "2" },
    email: { type: "string", default: "owner@demo.test" },
    programs: { type: "string", default: "window,chromium" },
    // Extra environment for the window, KEY=VALUE, comma-separated (to try WebKit switches).
    "window-env": { type: "string", default: "" },
  },
});
const programs = values.programs.split(",").map((p) => p.trim());
const windowEnv = Object.fromEntries(
  values["window-env"]
    .split(",")
    .filter(Boolean)
    .map((kv) => [kv.slice(0, kv.indexOf("=")), kv.slice(kv.indexOf("=") + 1)]),
);
const SECONDS = Number(values.seconds);
const SETTLE_MS = Number(values.settle) * 1000;
const RUNS = Number(values.runs);
const CLOSE_WINDOW = new URL("./close_window.py", import.meta.url).pathname;
const CLOCK_TICKS = Number(
  execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }),
);

/** User and system time in s of a process, its ended threads included (10 ms ticks). */
function processSeconds(pid) {
  const stat = readText(`/proc/${pid}/stat`);
  if (!stat) return 0;
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS;
}

/** CPU time in ns of each living thread (the scheduler's own count), by program/thread/id. */
function threadNs(pids) {
  const threads = new Map();
  for (const pid of pids) {
    let tasks;
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    const program = (readText(`/proc/${pid}/comm`) ?? "?").trim();
    for (const tid of tasks) {
      const line = readText(`/proc/${pid}/task/${tid}/schedstat`);
      const name = (readText(`/proc/${pid}/task/${tid}/comm`) ?? "?").trim();
      if (line)
        threads.set(`${program}/${name}/${tid}`, Number(line.split(" ")[0]));
    }
  }
  return threads;
}

/**
 * CPU seconds per minute used by the processes of the tree of `root` over `seconds`, and the
 * threads that used the most (ms per minute, by program/thread name).
 */
async function cpuPerMinute(root, seconds) {
  const pids = processTree(root);
  const start = new Map(pids.map((pid) => [pid, processSeconds(pid)]));
  const threadsBefore = threadNs(pids);
  const t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  let used = 0;
  for (const [pid, was] of start)
    used += Math.max(0, processSeconds(pid) - was);
  const threadsAfter = threadNs(pids);
  const scale = 60 / (Number(process.hrtime.bigint() - t0) / 1e9);
  const byName = new Map();
  for (const [key, ns] of threadsAfter) {
    const name = key.slice(0, key.lastIndexOf("/"));
    byName.set(
      name,
      (byName.get(name) ?? 0) + ns - (threadsBefore.get(key) ?? 0),
    );
  }
  const top = [...byName]
    .filter(([, ns]) => ns > 0)
    .sort((a, b) => b[1] - a[1])
    .slice(0, 6)
    .map(([name, ns]) => `${name} ${((ns / 1e6) * scale).toFixed(1)}`);
  return { perMinute: used * scale, processes: pids.length, top };
}

const visibleWindows = (pid) => {
  try {
    return execFileSync(
      "xdotool",
      ["search", "--onlyvisible", "--pid", String(pid)],
      {
        encoding: "utf8",
      },
    )
      .split("\n")
      .filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
};

async function chatListLoads(sim) {
  const log = await sim.control("GET", "requests/log");
  return log.filter((e) => e.path.startsWith("/api/wa/chats")).length;
}

const INBOX_ROWS = `!!document.querySelector('[role="listbox"][aria-label="Daftar chat"] [role="option"]')`;

function report(run, name, shown, hidden, note = "") {
  console.log(
    `run ${run}, ${name}: shown ${shown.perMinute.toFixed(3)} s/min, hidden ${hidden.perMinute.toFixed(3)} s/min ` +
      `(${shown.processes} processes)${note}`,
  );
  console.log(`  shown, busiest threads (ms/min): ${shown.top.join(", ")}`);
  console.log(`  hidden, busiest threads (ms/min): ${hidden.top.join(", ")}`);
}

/** The window started plainly (signed in from the keyring): shown, then hidden to the tray. */
async function idleWindow(sim, run) {
  await sim.control("DELETE", "requests");
  const app = launch("window", HOST_BINARY, [], { ...env, ...windowEnv });
  try {
    await waitFor(
      async () =>
        (await chatListLoads(sim)) > 0 && visibleWindows(app.pid).length,
      {
        what: "the window signed in on the inbox",
      },
    );
    await sleep(SETTLE_MS);
    const shown = await cpuPerMinute(app.pid, SECONDS);
    for (const id of visibleWindows(app.pid))
      execFileSync("python3", [CLOSE_WINDOW, id]);
    await waitFor(() => visibleWindows(app.pid).length === 0, {
      what: "the window to hide",
    });
    await sleep(SETTLE_MS / 2);
    const hidden = await cpuPerMinute(app.pid, SECONDS);
    if (app.exit) throw new Error(app.describeExit());
    report(run, "window", shown, hidden);
    return { shown, hidden };
  } finally {
    await app.stop();
  }
}

/**
 * Chromium showing the browser mode's page as an app window, signed in through playwright,
 * which then lets go (the DevTools port stays open, nothing is attached while measuring).
 * Hidden: minimised through the DevTools protocol and its window unmapped, as a window hidden to
 * a tray is. With no window manager under Xvfb Chromium may still report the page visible, so
 * the page's visibility is read afterwards and printed.
 */
async function idleChromium(run) {
  const chromium = await startChromium(values.email, DEMO_PASSWORD);
  try {
    await chromium.signIn();
    await waitFor(() => chromium.evaluate(INBOX_ROWS), {
      what: "the inbox in Chromium",
    });
    await chromium.detach();
    await sleep(SETTLE_MS);
    const shown = await cpuPerMinute(chromium.root, SECONDS);
    await chromium.attach();
    await chromium.minimise();
    await chromium.detach();
    const windows = visibleWindows(chromium.root);
    for (const id of windows) execFileSync("xdotool", ["windowunmap", id]);
    await waitFor(() => visibleWindows(chromium.root).length === 0, {
      what: "Chromium's window to hide",
    });
    await sleep(SETTLE_MS / 2);
    const hidden = await cpuPerMinute(chromium.root, SECONDS);
    if (!chromium.alive()) throw new Error("Chromium ended while measured");
    await chromium.attach();
    const visibility = await chromium.evaluate("document.visibilityState");
    report(run, "chromium", shown, hidden, `; hidden page: ${visibility}`);
    return { shown, hidden, visibility };
  } finally {
    await chromium.stop();
  }
}

const sim = await startSimulator();
const dirs = makeAppDirs();
const env = { ...process.env, ...dirs.env };
const results = { window: [], chromium: [] };
try {
  await sim.reset();
  if (programs.includes("window")) {
    const signing = await startWindowApp(dirs);
    await signInWindow(signing.session, values.email);
    await waitFor(() => signing.session.execute(`return ${INBOX_ROWS}`), {
      what: "the inbox after signing in",
    });
    await signing.stop();
  }
  for (let run = 1; run <= RUNS; run += 1) {
    // Alternate which program goes first from run to run.
    const order = run % 2 ? programs : [...programs].reverse();
    for (const name of order) {
      results[name].push(
        name === "window"
          ? await idleWindow(sim, run)
          : await idleChromium(run),
      );
    }
  }
} finally {
  dirs.remove();
  await sim.stop();
}

const median = (xs) =>
  [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const cells = (name, state) => {
  if (!results[name].length) return ["–", "–"];
  const perMinute = median(results[name].map((r) => r[state].perMinute));
  return [perMinute.toFixed(3), `${((perMinute / 60) * 100).toFixed(3)}%`];
};
console.log();
console.log(
  `== idle, signed in, inbox shown, no chat open; ${SECONDS} s per state, median of ${RUNS}` +
    (Object.keys(windowEnv).length
      ? `; window with ${JSON.stringify(windowEnv)}`
      : ""),
);
printTable(
  [
    "state",
    "window CPU s/min",
    "window share of a core",
    "Chromium CPU s/min",
    "Chromium share of a core",
  ],
  [
    [
      "signed in, inbox shown",
      ...cells("window", "shown"),
      ...cells("chromium", "shown"),
    ],
    [
      "hidden (window: to the tray; Chromium: minimised, unmapped)",
      ...cells("window", "hidden"),
      ...cells("chromium", "hidden"),
    ],
  ],
);
