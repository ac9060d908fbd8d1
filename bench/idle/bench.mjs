// Idle cost of the signed-in window: CPU time of the real window's process tree (the program
// and its WebKit helper processes) while the inbox is shown and nothing happens (no demo
// frames), and while the window is hidden to the tray.
//   node bench/idle/bench.mjs [--seconds 120] [--settle 20] [--runs 2]
// One sign-in through the window stores the session in the keyring; each run then starts the
// program plainly (no automation, no inspector, no driver attached), as a person does, and it
// comes up signed in on the inbox.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { parseArgs } from "node:util";
import { makeAppDirs } from "../../e2e/support/app-dirs.js";
import { HOST_BINARY } from "../../e2e/support/config.js";
import { sleep, waitFor } from "../../e2e/support/poll.js";
import { launch } from "../../e2e/support/processes.js";
import { startSimulator } from "../../e2e/support/sim.js";
import { signInWindow, startWindowApp } from "../../e2e/support/window-app.js";
import { printMarkdownTable as printTable } from "../support/table.mjs";

const { values } = parseArgs({
  options: {
    seconds: { type: "string", default: "120" },
    settle: { type: "string", default: "20" },
    runs: { type: "string", default: "2" },
    email: { type: "string", default: "owner@demo.test" },
  },
});
const SECONDS = Number(values.seconds);
const SETTLE_MS = Number(values.settle) * 1000;
const RUNS = Number(values.runs);
const CLOSE_WINDOW = new URL("./close_window.py", import.meta.url).pathname;
const CLOCK_TICKS = Number(
  execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }),
);

const readText = (file) => {
  try {
    return readFileSync(file, "utf8");
  } catch {
    return null; // the process or thread is gone
  }
};

/** Every process below `root` (and root), from the parent links in /proc. */
function processTree(root) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readText(`/proc/${name}/stat`);
    if (!stat) continue;
    const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  const tree = [];
  const walk = (pid) => {
    tree.push(pid);
    for (const child of children.get(pid) ?? []) walk(child);
  };
  walk(root);
  return tree;
}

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

const sim = await startSimulator();
const dirs = makeAppDirs();
const env = { ...process.env, ...dirs.env };
const results = [];
try {
  await sim.reset();
  const signing = await startWindowApp(dirs);
  await signInWindow(signing.session, values.email);
  await waitFor(
    () =>
      signing.session.execute(
        `return !!document.querySelector('[role="listbox"][aria-label="Daftar chat"] [role="option"]')`,
      ),
    { what: "the inbox after signing in" },
  );
  await signing.stop();

  for (let run = 1; run <= RUNS; run += 1) {
    await sim.control("DELETE", "requests");
    const app = launch("window", HOST_BINARY, [], env);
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
      results.push({ run, shown, hidden });
      console.log(
        `run ${run}: shown ${shown.perMinute.toFixed(3)} s/min, hidden ${hidden.perMinute.toFixed(3)} s/min ` +
          `(${shown.processes} processes)`,
      );
      console.log(`  shown, busiest threads (ms/min): ${shown.top.join(", ")}`);
      console.log(
        `  hidden, busiest threads (ms/min): ${hidden.top.join(", ")}`,
      );
    } finally {
      await app.stop();
    }
  }
} finally {
  dirs.remove();
  await sim.stop();
}

const median = (xs) =>
  [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const row = (what, pick) => {
  const perMinute = median(results.map((r) => pick(r).perMinute));
  return [
    what,
    perMinute.toFixed(3),
    `${((perMinute / 60) * 100).toFixed(3)}%`,
  ];
};
console.log();
console.log(
  `== idle window, signed in, inbox shown, no chat open; ${SECONDS} s per state, median of ${RUNS}`,
);
printTable(
  ["state", "CPU s per minute", "share of a core"],
  [
    row("signed in, inbox shown", (r) => r.shown),
    row("hidden to the tray", (r) => r.hidden),
  ],
);
