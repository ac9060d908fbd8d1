// Relay benchmark: one stream carrying 1 GiB both ways through the relay, through websockify
// bridging the same kind of WebSocket to the same TCP echo server, and over plain loopback TCP
// (the floor); then 500 idle streams (250 in each of two organisations: the relay holds at most
// 256 per organisation) and 100 busy ones with the host's memory and threads.
//   node bench/relay/bench.mjs <build dir> [--bytes N] [--runs N]
import { spawn } from "node:child_process";
import { connect, createServer } from "node:net";
import { createRequire } from "node:module";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const simDir = fileURLToPath(new URL("../../sim/", import.meta.url));
const require = createRequire(simDir + "package.json");
const WebSocket = require("ws");
const { startPump } = await import(
  new URL("../../sim/src/routes/relay-pump.js", import.meta.url)
);

const args = process.argv.slice(2);
const build = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i < 0 ? fallback : Number(args[i + 1]);
};
const BYTES = option("--bytes", 1024 ** 3);
const RUNS = option("--runs", 3);
const IDLE = option("--idle", 500);
const BUSY = option("--busy", 100);
const BUSY_BYTES = option("--busy-bytes", 16 * 1024 ** 2);
const BATIK = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
const KLINIK = "5e2d9a70-1c3b-4f6e-8a27-b94c0d1e2f38";
const MiB = 1024 * 1024;

const children = [];
process.on("exit", () => children.forEach((c) => c.kill("SIGTERM")));

// Starts a program; resolves to {child, line} at its first output line matching `ready`.
function start(command, argv, ready, env = {}) {
  const child = spawn(command, argv, {
    env: { ...process.env, ...env },
    stdio: ["pipe", "pipe", "inherit"],
  });
  children.push(child);
  const lines = createInterface({ input: child.stdout });
  return new Promise((resolve, reject) => {
    child.on("exit", (code) => reject(new Error(`${command} ended (${code})`)));
    lines.on("line", (line) => {
      if (ready.test(line)) resolve({ child, line, lines });
    });
  });
}

function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Until something accepts connections on 127.0.0.1:port.
async function listening(port) {
  for (let i = 0; i < 200; i += 1) {
    const ok = await new Promise((resolve) => {
      const socket = connect(port, "127.0.0.1", () => {
        socket.destroy();
        resolve(true);
      });
      socket.on("error", () => resolve(false));
    });
    if (ok) return;
    await sleep(50);
  }
  throw new Error(`nothing listens on ${port}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function control(sim, method, path, json) {
  const res = await fetch(`${sim}/__control${path}`, {
    method,
    headers: { "Content-Type": "application/json" },
    body: json === undefined ? undefined : JSON.stringify(json),
  });
  const body = await res.json();
  if (res.status >= 300)
    throw new Error(`${path}: ${res.status} ${JSON.stringify(body)}`);
  return body;
}

// The floor: the same pattern to the echo server over a bare TCP connection.
function floorRun(port) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1");
    const started = performance.now();
    let received = 0;
    let sent = 0;
    const chunk = Buffer.alloc(251 * 256, 0).map((_, i) => i % 251);
    socket.on("data", (data) => {
      received += data.length;
      if (received >= BYTES) {
        socket.destroy();
        resolve(performance.now() - started);
      }
    });
    socket.on("error", reject);
    const write = () => {
      while (sent < BYTES) {
        const n = Math.min(chunk.length, BYTES - sent);
        sent += n;
        if (!socket.write(chunk.subarray(0, n)))
          return socket.once("drain", write);
      }
    };
    socket.on("connect", write);
  });
}

// websockify: a `ws` client pumping through it, checked like the simulator's streams.
function websockifyRun(port) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(`ws://127.0.0.1:${port}/`);
    socket.on("error", reject);
    socket.on("open", async () => {
      const state = startPump(socket, { send: BYTES });
      await state.done;
      socket.terminate();
      if (state.received < BYTES || !state.matches)
        reject(new Error("websockify lost bytes"));
      else resolve(state.doneAt - state.openedAt);
    });
  });
}

async function streams(sim) {
  return (await control(sim, "GET", "/relay?brief=1")).streams;
}

async function relayRun(sim, send = BYTES) {
  const { stream } = await control(sim, "POST", "/relay/dial", {
    org: BATIK,
    addr: "bench.relay-a.localhost:5222",
    send,
  });
  for (;;) {
    await sleep(50);
    const s = (await streams(sim)).find((x) => x.stream === stream);
    if (s.state === "failed" || s.state === "closed")
      throw new Error(JSON.stringify(s));
    if (s.received >= send) {
      if (!s.matches) throw new Error("relay changed bytes");
      return s.duration_ms;
    }
  }
}

function hostStats(host) {
  return new Promise((resolve) => {
    host.lines.once("line", (line) => resolve(JSON.parse(line)));
    host.child.stdin.write("stats\n");
  });
}

const echo = await start(`${build}/bench/relay/relay_bench_echo`, [], /^\d+$/);
const echoPort = Number(echo.line);
const sim = (
  await start("node", [simDir + "src/main.js"], /^sim listening on /, {
    PELASO_SIM_PORT: "0",
    PELASO_SIM_DEMO: "",
  })
).line.replace("sim listening on ", "");
const wsPort = await freePort();
children.push(
  spawn("websockify", [`127.0.0.1:${wsPort}`, `127.0.0.1:${echoPort}`], {
    stdio: ["ignore", "ignore", "ignore"],
  }),
);
await listening(wsPort);
const host = await start(
  `${build}/bench/relay/relay_bench_host`,
  [sim, String(echoPort)],
  /^ready/,
);
const idleStats = await hostStats(host);

const rows = { floor: [], websockify: [], relay: [] };
for (let run = 0; run < RUNS; run += 1) {
  rows.floor.push(await floorRun(echoPort));
  rows.websockify.push(await websockifyRun(wsPort));
  rows.relay.push(await relayRun(sim));
}
const rate = (ms) => (BYTES / MiB / (ms / 1000)).toFixed(0);
console.log(
  `\n1 stream, ${BYTES / MiB} MiB each way through an echo server (median of ${RUNS})`,
);
console.log("| path | seconds | MiB/s each way |");
console.log("|---|---|---|");
for (const [name, times] of Object.entries(rows)) {
  const ms = median(times);
  console.log(`| ${name} | ${(ms / 1000).toFixed(3)} | ${rate(ms)} |`);
}
const m = Object.fromEntries(
  Object.entries(rows).map(([k, v]) => [k, median(v)]),
);
console.log(
  `relay/websockify time ${(m.relay / m.websockify).toFixed(2)}x, relay/floor ${(m.relay / m.floor).toFixed(2)}x`,
);

// Idle streams, spread over both organisations.
for (;;) {
  const { controls } = await control(sim, "GET", "/relay?brief=1");
  if ([BATIK, KLINIK].every((org) => controls.some((c) => c.org === org))) break;
  await sleep(50);
}
for (let i = 0; i < IDLE; i += 1) {
  await control(sim, "POST", "/relay/dial", {
    org: i % 2 === 0 ? BATIK : KLINIK,
    addr: "idle.relay-a.localhost:443",
  });
}
for (;;) {
  await sleep(200);
  const open = (await streams(sim)).filter((s) => s.state === "open").length;
  if (open >= IDLE) break;
}
const idle = await hostStats(host);

// 100 busy streams, sampled while they run.
// Close the idle streams (a reset would end the session too).
for (const s of await streams(sim)) {
  if (s.state === "open")
    await control(sim, "POST", "/relay/stream", {
      stream: s.stream,
      close: 1000,
    });
}
while ((await hostStats(host)).streams > 0) await sleep(100);
// 100 busy streams: all opened first, then all pumping at once, sampled while they run.
const before = await hostStats(host);
const busyIds = [];
for (let i = 0; i < BUSY; i += 1) {
  const { stream } = await control(sim, "POST", "/relay/dial", {
    org: BATIK,
    addr: "busy.relay-a.localhost:5222",
  });
  busyIds.push(stream);
}
const busyOpen = () =>
  streams(sim).then((all) =>
    all.filter((s) => busyIds.includes(s.stream) && s.state === "open"),
  );
while ((await busyOpen()).length < BUSY) await sleep(100);
let peak = before;
const started = performance.now();
for (const stream of busyIds) {
  await control(sim, "POST", "/relay/stream", { stream, send: BUSY_BYTES });
}
for (;;) {
  const s = await hostStats(host);
  peak = {
    VmRSS: Math.max(peak.VmRSS, s.VmRSS),
    Threads: Math.max(peak.Threads, s.Threads),
    streams: Math.max(peak.streams, s.streams),
  };
  const open = await busyOpen();
  if (open.length < BUSY) throw new Error("a busy stream closed");
  if (open.every((x) => x.received >= BUSY_BYTES)) {
    if (!open.every((x) => x.matches)) throw new Error("relay changed bytes");
    break;
  }
  await sleep(100);
}
const busySeconds = (performance.now() - started) / 1000;

console.log("\nhost process (relay_bench_host)");
console.log("| state | streams | RSS MiB | threads |");
console.log("|---|---|---|---|");
const row = (name, s) =>
  console.log(
    `| ${name} | ${s.streams} | ${(s.VmRSS / 1024).toFixed(1)} | ${s.Threads} |`,
  );
row("online, no stream", idleStats);
row(`${IDLE} idle streams`, idle);
row(`${BUSY} busy streams (peaks)`, peak);
console.log(
  `idle: ${(((idle.VmRSS - idleStats.VmRSS) / IDLE) * 1).toFixed(1)} KiB per stream; ` +
    `busy: ${BUSY} x ${BUSY_BYTES / MiB} MiB each way in ${busySeconds.toFixed(2)} s ` +
    `(${((BUSY * BUSY_BYTES) / MiB / busySeconds).toFixed(0)} MiB/s each way in all)`,
);
host.child.stdin.end();
process.exit(0);
