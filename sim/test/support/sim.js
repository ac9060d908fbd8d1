import assert from "node:assert/strict";
import { connect } from "node:net";
import { after, before, beforeEach } from "node:test";
import { startSim } from "../../src/sim.js";

export const OWNER = { email: "owner@demo.test", password: "demo-pelaso" };
export const AGENT = { email: "agent@demo.test", password: "demo-pelaso" };
export const SUPERVISOR = { email: "supervisor@demo.test", password: "demo-pelaso" };
export const CS = { email: "cs@demo.test", password: "demo-pelaso" };
export const WAREHOUSE_AGENT = { email: "gudang@demo.test", password: "demo-pelaso" };
export const BATIK = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
export const KLINIK = "5e2d9a70-1c3b-4f6e-8a27-b94c0d1e2f38";

// One simulator per test file on a free loopback port, reset before each test.
export function useSim() {
  const handle = {};
  before(async () => {
    handle.sim = await startSim({ port: 0 });
  });
  after(() => handle.sim.close());
  beforeEach(() => control(handle, "POST", "/reset"));

  return {
    get sim() {
      return handle.sim;
    },
    request: (method, path, options) => request(handle, method, path, options),
    control: (method, path, json) => control(handle, method, path, json),
    login: (who = OWNER) => login(handle, who),
  };
}

async function request(handle, method, path, { token, org, json, headers = {} } = {}) {
  const sent = { Accept: "application/json", ...headers };
  if (token) sent.Authorization = `Bearer ${token}`;
  if (org) sent["X-Organization"] = org;
  let body;
  if (json !== undefined) {
    body = typeof json === "string" ? json : JSON.stringify(json);
    sent["Content-Type"] = "application/json";
  }
  const res = await fetch(handle.sim.url + path, { method, headers: sent, body });
  const text = await res.text();
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    parsed = undefined;
  }
  return { status: res.status, text, body: parsed, headers: res.headers };
}

async function control(handle, method, path, json) {
  const res = await request(handle, method, `/__control${path}`, { json });
  assert.ok(res.status < 300, `control ${method} ${path}: ${res.status} ${res.text}`);
  return res.body;
}

async function login(handle, who) {
  const res = await request(handle, "POST", "/api/auth/authenticate", { json: who });
  assert.equal(res.status, 200, res.text);
  return res.body.payload.data.tokens;
}

// Sends `text` as-is over a fresh connection and resolves to the whole answer.
export function rawHttp(port, text) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1", () => socket.end(text));
    const chunks = [];
    socket.on("data", (c) => chunks.push(c));
    socket.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    socket.on("error", reject);
  });
}

// A failure answer: the envelope without payload, with the given status and message.
export function assertFailure(res, status, message) {
  assert.equal(res.status, status, res.text);
  assert.equal(res.body.message, message);
  assert.equal(typeof res.body.code, "string");
  assert.ok(!("payload" in res.body), "failures carry no payload");
}
