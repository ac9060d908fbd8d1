// The floor for bench/live: the same paced frames from the simulator to a bare `ws` client.
//   node bench/live/floor.js <sim url> <rate> <count>
// Prints one JSON line like live_feed_bench: {"client","rate","count","received","fps",...}.
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const require = createRequire(fileURLToPath(new URL("../../sim/package.json", import.meta.url)));
const WebSocket = require("ws");

const [sim, rateText, countText] = process.argv.slice(2);
const rate = Number(rateText);
const count = Number(countText);
const KEY = '"sent_at_us":';

const nowMicros = () => Math.round((performance.timeOrigin + performance.now()) * 1000);

async function post(path, json, token) {
  const headers = {
    "Content-Type": "application/json",
    Accept: "application/json",
  };
  if (token) headers.Authorization = `Bearer ${token}`;
  const res = await fetch(sim + path, {
    method: "POST",
    headers,
    body: JSON.stringify(json),
  });
  if (!res.ok) throw new Error(`${path}: ${res.status} ${await res.text()}`);
  return res.json();
}

const login = await post("/api/auth/authenticate", {
  email: "owner@demo.test",
  password: "demo-pelaso",
});
const access = login.payload.data.tokens.access_token;
const feed = await post("/api/auth/ws-token", {}, access);
const token = feed.payload.data.access_token;

const latencies = [];
let first = 0;
let last = 0;
const socket = new WebSocket(
  `${sim.replace(/^http/, "ws")}/api/wa/ws?token=${encodeURIComponent(token)}`,
);
await new Promise((resolve, reject) => {
  socket.once("open", resolve);
  socket.once("error", reject);
});
const done = new Promise((resolve) => {
  const limit = setTimeout(resolve, 120_000);
  socket.on("message", (data) => {
    const now = nowMicros();
    const text = data.toString();
    const at = text.indexOf(KEY);
    if (latencies.length === 0) first = now;
    last = now;
    latencies.push(now - parseInt(text.slice(at + KEY.length), 10));
    if (latencies.length >= count) {
      clearTimeout(limit);
      resolve();
    }
  });
});
await post("/__control/feeds/stream", { feed: "chat", rate, count });
await done;
socket.close();

const sorted = [...latencies].sort((a, b) => a - b);
const pick = (p) => sorted[Math.floor(p * (sorted.length - 1))] ?? 0;
const seconds = (last - first) / 1e6;
console.log(
  JSON.stringify({
    client: "ws",
    rate,
    count,
    received: latencies.length,
    fps: seconds > 0 ? (latencies.length - 1) / seconds : 0,
    p50_us: pick(0.5),
    p99_us: pick(0.99),
  }),
);
process.exit(latencies.length >= count ? 0 : 1);
