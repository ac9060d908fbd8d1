import assert from "node:assert/strict";
import { test } from "node:test";
import WebSocket from "ws";
import { useSim } from "./support/sim.js";

const api = useSim();

// Resolves to the HTTP status of a refused handshake.
function refusedStatus(path) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(api.sim.url.replace(/^http/, "ws") + path);
    socket.on("unexpected-response", (_req, res) => {
      resolve(res.statusCode);
      socket.terminate();
    });
    socket.on("open", () => reject(new Error("handshake was accepted")));
    socket.on("error", () => {});
  });
}

test("handshakes go through the request log and forced answers", async () => {
  assert.equal(await refusedStatus("/api/nowhere/ws?token=a%2Bb"), 404);
  await api.control("POST", "/force", { path: "/api/nowhere/live", status: 401, times: 1 });
  assert.equal(await refusedStatus("/api/nowhere/live?label=x"), 401);
  assert.equal(await refusedStatus("/api/nowhere/live?label=x"), 404);

  assert.deepEqual(await api.control("GET", "/requests"), {
    "/api/nowhere/ws": 1,
    "/api/nowhere/live": 2,
  });
  const [first] = await api.control("GET", "/requests/log?limit=3");
  assert.equal(first.query, "token=a%2Bb");
  assert.ok(first.headers.some(([name]) => name === "Sec-WebSocket-Key"));
});
