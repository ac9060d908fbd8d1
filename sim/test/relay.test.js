import assert from "node:assert/strict";
import { test } from "node:test";
import WebSocket from "ws";
import { BATIK, KLINIK, useSim } from "./support/sim.js";

const api = useSim();
const RELAY_ID = "0123456789abcdef0123456789abcdef";

// Opens a relay endpoint as the PC does; resolves to {socket, messages} or {status}.
// echo: send every message straight back (from the first one on).
function openRelay(path, query, { token, org, echo = false } = {}) {
  const url = `${api.sim.url.replace(/^http/, "ws")}${path}?${new URLSearchParams(query)}`;
  const headers = { "X-Client-Type": "mobile" };
  if (token) headers.Authorization = `Bearer ${token}`;
  if (org) headers["X-Organization"] = org;
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url, { headers });
    const messages = [];
    socket.on("message", (data, binary) => {
      if (echo) socket.send(data, { binary });
      else messages.push({ data, binary });
    });
    socket.on("open", () => resolve({ socket, messages }));
    socket.on("unexpected-response", (_req, res) => {
      resolve({ status: res.statusCode });
      socket.terminate();
    });
    socket.on("error", reject);
  });
}

const control = (token, org, query = { label: "Kasir", relay_id: RELAY_ID }) =>
  openRelay("/api/wa/relay", query, { token, org });

async function until(check, what) {
  for (let i = 0; i < 500; i += 1) {
    const value = await check();
    if (value) return value;
    await new Promise((r) => setTimeout(r, 10));
  }
  assert.fail(`timed out waiting for ${what}`);
}

test("a control connection needs the session, one of the user's organisations and a relay id", async () => {
  const { access_token: token } = await api.login();
  const cases = [
    [{ org: BATIK }, 401],
    [{ token, org: "not-an-org" }, 403],
    [{ token }, 403],
  ];
  for (const [who, status] of cases) {
    assert.deepEqual(await control(who.token, who.org), { status }, JSON.stringify(who));
  }
  assert.deepEqual(await control(token, BATIK, { label: "x" }), { status: 400 });

  const open = await control(token, KLINIK);
  const view = await api.control("GET", "/relay");
  assert.equal(view.controls.length, 1);
  assert.deepEqual(
    { ...view.controls[0], user_id: undefined, headers: undefined },
    {
      org: KLINIK,
      relay_id: RELAY_ID,
      label: "Kasir",
      pings: 0,
      silent: false,
      user_id: undefined,
      headers: undefined,
    },
  );
  assert.equal(view.controls[0].headers["x-client-type"], "mobile");
  assert.deepEqual(view.opened, { [KLINIK]: 1 });
  open.socket.close();
});

test("dials reach the organisation's relay; fail answers are recorded as sent", async () => {
  const { access_token: token } = await api.login();
  const batik = await control(token, BATIK);
  const klinik = await control(token, KLINIK);

  const { stream } = await api.control("POST", "/relay/dial", {
    org: BATIK,
    addr: "g.relay-a.localhost:5222",
    stream: "s-1",
  });
  assert.equal(stream, "s-1");
  await until(() => batik.messages.length === 1, "the dial");
  assert.equal(
    batik.messages[0].data.toString(),
    '{"op":"dial","stream":"s-1","addr":"g.relay-a.localhost:5222"}',
  );
  assert.equal(klinik.messages.length, 0, "other organisations hear nothing");

  const fail = '{"op":"fail","stream":"s-1","error":"address not allowed"}';
  batik.socket.send(fail);
  const view = await until(async () => {
    const v = await api.control("GET", "/relay");
    return v.messages.length === 1 && v;
  }, "the fail message");
  assert.deepEqual(view.messages, [{ org: BATIK, binary: false, text: fail }]);
  assert.equal(view.streams[0].state, "failed");
  assert.equal(view.streams[0].error, "address not allowed");

  assert.deepEqual(await api.control("POST", "/relay/send", { org: KLINIK, text: "not json" }), {
    ok: true,
    sent: 1,
  });
  await until(() => klinik.messages.length === 1, "the raw text");
  const closed = new Promise((resolve) => klinik.socket.on("close", resolve));
  await api.control("POST", "/relay/close", { org: KLINIK, code: 1001 });
  assert.equal(await closed, 1001);
  batik.socket.close();
});

test("a dial without a connected relay is refused", async () => {
  const res = await api.request("POST", "/__control/relay/dial", {
    json: { org: BATIK, addr: "x:443" },
  });
  assert.equal(res.status, 409);
});

test("a stream connection carries the pattern and checks it end to end", async () => {
  const { access_token: token } = await api.login();
  const pc = await control(token, BATIK);
  const send = 300_000;
  await api.control("POST", "/relay/dial", {
    org: BATIK,
    addr: "g.relay-a.localhost:443",
    stream: "s-2",
    send,
  });

  const refused = [
    [{ relay_id: RELAY_ID, stream: "unknown" }, BATIK, 404],
    [{ relay_id: "other", stream: "s-2" }, BATIK, 404],
    [{ relay_id: RELAY_ID, stream: "s-2" }, KLINIK, 404],
  ];
  for (const [query, org, status] of refused) {
    assert.deepEqual(await openRelay("/api/wa/relay/stream", query, { token, org }), { status });
  }

  const stream = await openRelay(
    "/api/wa/relay/stream",
    { relay_id: RELAY_ID, stream: "s-2" },
    { token, org: BATIK, echo: true },
  );
  const view = await until(async () => {
    const v = await api.control("GET", "/relay");
    return v.streams[0].received === send && v;
  }, "the echo");
  assert.equal(view.streams[0].state, "open");
  assert.equal(view.streams[0].matches, true);
  assert.equal(typeof view.streams[0].duration_ms, "number");
  await api.control("POST", "/relay/stream", { stream: "s-2", send: 1000 });
  const more = await until(async () => {
    const v = await api.control("GET", "/relay?brief=1");
    return v.streams[0].received === send + 1000 && v.streams[0];
  }, "more of the pattern");
  assert.equal(more.matches, true, "the pattern goes on where it stopped");
  assert.ok(!("received_base64" in more), "brief views leave the bytes out");
  assert.deepEqual(
    await openRelay(
      "/api/wa/relay/stream",
      { relay_id: RELAY_ID, stream: "s-2" },
      { token, org: BATIK },
    ),
    { status: 409 },
    "one connection per stream",
  );

  // A byte off is noticed; the first bytes are kept for the test to read.
  await api.control("POST", "/relay/dial", {
    org: BATIK,
    addr: "g.relay-a.localhost:443",
    stream: "s-3",
  });
  const second = await openRelay(
    "/api/wa/relay/stream",
    { relay_id: RELAY_ID, stream: "s-3" },
    { token, org: BATIK },
  );
  second.socket.send(Buffer.from([0, 1, 2, 9]), { binary: true });
  const after = await until(async () => {
    const v = await api.control("GET", "/relay");
    const s = v.streams.find((x) => x.stream === "s-3");
    return s.received === 4 && s;
  }, "the wrong bytes");
  assert.equal(after.matches, false);
  assert.equal(after.received_base64, Buffer.from([0, 1, 2, 9]).toString("base64"));

  const closed = new Promise((resolve) => second.socket.on("close", resolve));
  await api.control("POST", "/relay/stream", { stream: "s-3", close: 1000 });
  assert.equal(await closed, 1000);
  stream.socket.close();
  pc.socket.close();
});
