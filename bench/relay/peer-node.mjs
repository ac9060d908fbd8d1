// The simulator as the peer of bench/relay: its relay endpoints and its `ws` pump (also used as
// the websockify client). Kept to compare with earlier figures: the pump holds a full core at
// about 120 MiB/s each way, so it bounds what the benchmark can show.
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const simDir = fileURLToPath(new URL("../../sim/", import.meta.url));
const require = createRequire(simDir + "package.json");
const WebSocket = require("ws");
const { startPump } = await import(
  new URL("../../sim/src/routes/relay-pump.js", import.meta.url)
);

const BATIK = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
const KLINIK = "5e2d9a70-1c3b-4f6e-8a27-b94c0d1e2f38";
const ORGS = [BATIK, KLINIK];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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

export async function nodePeer(start) {
  const sim = (
    await start("node", [simDir + "src/main.js"], /^sim listening on /, {
      PELASO_SIM_PORT: "0",
      PELASO_SIM_DEMO: "",
    })
  ).line.replace("sim listening on ", "");
  const streams = async () =>
    (await control(sim, "GET", "/relay?brief=1")).streams;
  const dialAll = async (count, addr) => {
    const ids = [];
    for (let i = 0; i < count; i += 1) {
      const { stream } = await control(sim, "POST", "/relay/dial", {
        org: ORGS[i % ORGS.length],
        addr,
      });
      ids.push(stream);
    }
    return ids;
  };
  const openOf = async (ids) =>
    (await streams()).filter(
      (s) => ids.includes(s.stream) && s.state === "open",
    );

  return {
    name: "node",
    base: sim,
    hostArgs: [],
    async ready() {
      for (;;) {
        const { controls } = await control(sim, "GET", "/relay?brief=1");
        if (ORGS.every((org) => controls.some((c) => c.org === org))) return;
        await sleep(50);
      }
    },
    async relay(bytes) {
      const { stream } = await control(sim, "POST", "/relay/dial", {
        org: BATIK,
        addr: "bench.relay-a.localhost:5222",
        send: bytes,
      });
      for (;;) {
        await sleep(50);
        const s = (await streams()).find((x) => x.stream === stream);
        if (s.state === "failed" || s.state === "closed")
          throw new Error(JSON.stringify(s));
        if (s.received >= bytes) {
          if (!s.matches) throw new Error("relay changed bytes");
          return s.duration_ms;
        }
      }
    },
    websockify(port, bytes) {
      return new Promise((resolve, reject) => {
        const socket = new WebSocket(`ws://127.0.0.1:${port}/`);
        socket.on("error", reject);
        socket.on("open", async () => {
          const state = startPump(socket, { send: bytes });
          await state.done;
          socket.terminate();
          if (state.received < bytes || !state.matches)
            reject(new Error("websockify lost bytes"));
          else resolve(state.doneAt - state.openedAt);
        });
      });
    },
    async idle(count) {
      const ids = await dialAll(count, "idle.relay-a.localhost:443");
      while ((await openOf(ids)).length < count) await sleep(200);
    },
    async closeAll() {
      for (const s of await streams()) {
        if (s.state === "open")
          await control(sim, "POST", "/relay/stream", {
            stream: s.stream,
            close: 1000,
          });
      }
    },
    busy(count, bytes) {
      const ids = dialAll(count, "busy.relay-a.localhost:5222");
      const opened = ids.then(async (list) => {
        while ((await openOf(list)).length < count) await sleep(100);
      });
      const finished = opened.then(async () => {
        const list = await ids;
        const started = performance.now();
        for (const stream of list)
          await control(sim, "POST", "/relay/stream", { stream, send: bytes });
        for (;;) {
          const open = await openOf(list);
          if (open.length < count) throw new Error("a busy stream closed");
          if (open.every((x) => x.received >= bytes)) {
            if (!open.every((x) => x.matches))
              throw new Error("relay changed bytes");
            return performance.now() - started;
          }
          await sleep(100);
        }
      });
      return { opened, finished };
    },
  };
}
