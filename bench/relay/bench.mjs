// Relay benchmark: one stream carrying 1 GiB both ways through the relay, through websockify
// bridging the same kind of WebSocket to the same TCP echo server, and over plain loopback TCP
// (the floor); then idle streams (spread over the organisations: the relay holds at most 256 per
// organisation) and busy ones, with the host's memory and threads.
//   node bench/relay/bench.mjs <build dir> [--peer native|node] [--bytes N] [--runs N]
//        [--idle N] [--busy N] [--busy-bytes N]
// The peer is the service's side of every stream and the websockify client: `native`
// (relay_bench_service, the default) or `node` (the simulator and its `ws` pump).
import { spawn } from "node:child_process";
import { connect, createServer } from "node:net";
import { createInterface } from "node:readline";
import { nativePeer } from "./peer-native.mjs";
import { nodePeer } from "./peer-node.mjs";

const args = process.argv.slice(2);
const build = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i < 0 ? fallback : args[i + 1];
};
const PEER = option("--peer", "native");
const NATIVE_ORGS = 4;
const BYTES = Number(option("--bytes", 1024 ** 3));
const RUNS = Number(option("--runs", 3));
// The simulator has two organisations: 512 streams at most.
const IDLE = Number(option("--idle", PEER === "native" ? 1000 : 500));
const BUSY = Number(option("--busy", 100));
const BUSY_BYTES = Number(option("--busy-bytes", 16 * 1024 ** 2));
const MiB = 1024 * 1024;
if (PEER === "native" && IDLE > NATIVE_ORGS * 256)
  throw new Error(
    `--idle ${IDLE}: at most ${NATIVE_ORGS * 256} (256 per organisation)`,
  );
if (PEER === "node" && IDLE > 512)
  throw new Error(`--idle ${IDLE}: at most 512 with --peer node`);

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

function hostStats(host) {
  return new Promise((resolve) => {
    host.lines.once("line", (line) => resolve(JSON.parse(line)));
    host.child.stdin.write("stats\n");
  });
}

const echo = await start(`${build}/bench/relay/relay_bench_echo`, [], /^\d+$/);
const echoPort = Number(echo.line);
const peer =
  PEER === "native"
    ? await nativePeer(build, children, { orgs: NATIVE_ORGS })
    : await nodePeer(start);
const wsPort = await freePort();
children.push(
  spawn("websockify", [`127.0.0.1:${wsPort}`, `127.0.0.1:${echoPort}`], {
    stdio: ["ignore", "ignore", "ignore"],
  }),
);
await listening(wsPort);
const host = await start(
  `${build}/bench/relay/relay_bench_host`,
  [peer.base, String(echoPort), ...peer.hostArgs],
  /^ready/,
);
await peer.ready();
const idleStats = await hostStats(host);

const rows = { floor: [], websockify: [], relay: [] };
for (let run = 0; run < RUNS; run += 1) {
  rows.floor.push(await floorRun(echoPort));
  rows.websockify.push(await peer.websockify(wsPort, BYTES));
  rows.relay.push(await peer.relay(BYTES));
}
const rate = (ms) => (BYTES / MiB / (ms / 1000)).toFixed(0);
console.log(
  `\n1 stream, ${BYTES / MiB} MiB each way through an echo server (median of ${RUNS}; peer: ${peer.name})`,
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
  `relay throughput ${(m.websockify / m.relay).toFixed(2)}x websockify's, relay/floor time ${(m.relay / m.floor).toFixed(2)}x`,
);

// Idle streams, spread over the organisations.
await peer.idle(IDLE);
const idle = await hostStats(host);
await peer.closeAll();
while ((await hostStats(host)).streams > 0) await sleep(100);

// Busy streams: all opened first, then all pumping at once, sampled while they run.
const before = await hostStats(host);
const busy = peer.busy(BUSY, BUSY_BYTES);
await busy.opened;
let peak = before;
let busyMs;
busy.finished.then((ms) => (busyMs = ms));
while (busyMs === undefined) {
  const s = await hostStats(host);
  peak = {
    VmRSS: Math.max(peak.VmRSS, s.VmRSS),
    Threads: Math.max(peak.Threads, s.Threads),
    streams: Math.max(peak.streams, s.streams),
  };
  await Promise.race([busy.finished, sleep(100)]);
}
const busySeconds = busyMs / 1000;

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
  `idle: ${((idle.VmRSS - idleStats.VmRSS) / IDLE).toFixed(1)} KiB per stream; ` +
    `busy: ${BUSY} x ${BUSY_BYTES / MiB} MiB each way in ${busySeconds.toFixed(2)} s ` +
    `(${((BUSY * BUSY_BYTES) / MiB / busySeconds).toFixed(0)} MiB/s each way in all)`,
);
host.child.stdin.end();
process.exit(0);
