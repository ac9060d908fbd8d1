import assert from "node:assert/strict";
import { test } from "node:test";
import WebSocket from "ws";
import { useSim } from "./support/sim.js";

const api = useSim();

async function feedToken(access) {
  const res = await api.request("POST", "/api/auth/ws-token", { token: access });
  assert.equal(res.status, 200, res.text);
  return res.body.payload.data.access_token;
}

// Opens a feed; resolves to {socket, messages} once open, or {status} when refused.
function openFeed(path, token) {
  const url = `${api.sim.url.replace(/^http/, "ws")}${path}?token=${encodeURIComponent(token)}`;
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url);
    const messages = [];
    socket.on("message", (data, binary) => messages.push({ text: data.toString(), binary }));
    socket.on("open", () => resolve({ socket, messages }));
    socket.on("unexpected-response", (_req, res) => {
      resolve({ status: res.statusCode });
      socket.terminate();
    });
    socket.on("error", reject);
  });
}

async function until(check, what) {
  for (let i = 0; i < 500; i += 1) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 10));
  }
  assert.fail(`timed out waiting for ${what}`);
}

test("a feed token opens one connection only", async () => {
  const { access_token: access } = await api.login();
  const token = await feedToken(access);
  assert.match(token, /\+/);
  const first = await openFeed("/api/wa/ws", token);
  assert.ok(first.socket, "first use is accepted");
  assert.deepEqual(await openFeed("/api/wa/ws", token), { status: 401 });
  assert.deepEqual(await openFeed("/api/notifications/ws", "made-up"), { status: 401 });
  assert.deepEqual(await openFeed("/api/notifications/ws", ""), { status: 401 });
  first.socket.close();
});

test("pushes reach the named feed as text or binary, valid JSON or not", async () => {
  const { access_token: access } = await api.login();
  const chat = await openFeed("/api/wa/ws", await feedToken(access));
  const notif = await openFeed("/api/notifications/ws", await feedToken(access));
  assert.deepEqual(await api.control("GET", "/feeds"), { chat: 1, notifications: 1 });

  const cases = [
    [
      { feed: "chat", json: { kind: "typing" } },
      chat,
      { text: '{"kind":"typing"}', binary: false },
    ],
    [{ feed: "chat", text: "not json{" }, chat, { text: "not json{", binary: false }],
    [{ feed: "notifications", json: [1], binary: true }, notif, { text: "[1]", binary: true }],
  ];
  for (const [push, feed, expected] of cases) {
    assert.deepEqual(await api.control("POST", "/feeds/push", push), { ok: true, sent: 1 });
    await until(() => feed.messages.length > 0, JSON.stringify(push));
    assert.deepEqual(feed.messages.shift(), expected);
  }
  assert.equal(chat.messages.length + notif.messages.length, 0);

  const closed = new Promise((resolve) => chat.socket.on("close", (code) => resolve(code)));
  assert.deepEqual(await api.control("POST", "/feeds/close", { feed: "chat", code: 4000 }), {
    ok: true,
    closed: 1,
  });
  assert.equal(await closed, 4000);
  await until(() => notif.socket.readyState === WebSocket.OPEN, "notification feed stays");
  notif.socket.close();
});

test("refusals come from forced answers on the token and the handshake", async () => {
  const { access_token: access } = await api.login();
  await api.control("POST", "/force", { path: "/api/auth/ws-token", status: 503, times: 1 });
  const refused = await api.request("POST", "/api/auth/ws-token", { token: access });
  assert.equal(refused.status, 503);

  await api.control("POST", "/force", { path: "/api/wa/ws", status: 502, times: 1 });
  const token = await feedToken(access);
  assert.deepEqual(await openFeed("/api/wa/ws", token), { status: 502 });
});

test("a paced stream sends numbered, stamped message frames", async () => {
  const { access_token: access } = await api.login();
  const chat = await openFeed("/api/wa/ws", await feedToken(access));
  await api.control("POST", "/feeds/stream", { feed: "chat", rate: 2000, count: 50 });
  await until(() => chat.messages.length === 50, "50 frames");
  const frames = chat.messages.map((m) => JSON.parse(m.text));
  assert.deepEqual(
    frames.map((f) => f.seq),
    Array.from({ length: 50 }, (_, i) => i + 1),
  );
  assert.ok(frames.every((f) => f.kind === "message" && Number.isInteger(f.sent_at_us)));
  chat.socket.close();

  const res = await api.request("POST", "/__control/feeds/stream", {
    json: { feed: "notifications" },
  });
  assert.equal(res.status, 409, "nobody listens");
});

test("the demo scenario runs only while on and someone listens", async () => {
  assert.equal((await api.control("GET", "/feeds/demo")).enabled, false);
  const { access_token: access } = await api.login();
  const chat = await openFeed("/api/wa/ws", await feedToken(access));
  const state = await api.control("POST", "/feeds/demo", { enabled: true, interval_ms: 10 });
  assert.deepEqual(state, { enabled: true, interval_ms: 10, running: true });
  await until(() => chat.messages.length >= 8, "one demo round");
  const frames = chat.messages.slice(0, 8).map((m) => JSON.parse(m.text));
  // The customer types and writes, a colleague looks and answers (taking the chat).
  assert.deepEqual(
    frames.map((f) => f.kind),
    ["typing", "message", "chat", "typing", "viewer", "message", "note", "chat"],
  );
  assert.deepEqual(
    [frames[1].message.from_me, frames[5].message.from_me, frames[5].message.sent_by_name],
    [false, true, "Sinta Maharani"],
  );
  assert.equal(frames[7].chat.assignee_id, "3");

  chat.socket.close();
  await api.control("POST", "/reset");
  assert.deepEqual(await api.control("GET", "/feeds/demo"), {
    enabled: false,
    interval_ms: 4000,
    running: false,
  });
});
