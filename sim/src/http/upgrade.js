import { STATUS_CODES } from "node:http";
import { fail, HttpError } from "./envelope.js";
import { forcedReply } from "./forced.js";
import { applyRouteGuards } from "./guards.js";
import { splitTarget } from "./request.js";

// Writes a plain HTTP answer on a socket whose upgrade is refused.
function refuse(socket, reply) {
  const body = "json" in reply ? JSON.stringify(reply.json) : (reply.body ?? "");
  const type =
    "json" in reply ? "application/json" : (reply.contentType ?? "text/plain; charset=utf-8");
  socket.end(
    `HTTP/1.1 ${reply.status} ${STATUS_CODES[reply.status] ?? "Unknown"}\r\n` +
      `Content-Type: ${type}\r\nContent-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n` +
      body,
  );
}

// WebSocket handshakes go through the same request log, delays, forced answers
// and guards as HTTP requests. A route handler gets ctx.upgrade = {socket, head,
// wss} and completes the handshake with wss.handleUpgrade.
export function createUpgradeHandler({ store, wsRouter, wss }) {
  return async function handleUpgrade(req, socket, head) {
    socket.on("error", () => {});
    const { path, rawQuery } = splitTarget(req.url);
    const ctx = {
      req,
      store,
      method: "GET",
      path,
      rawQuery,
      query: new URLSearchParams(rawQuery),
      params: {},
      upgrade: { socket, head, wss },
    };
    try {
      const behaviours = store.behaviours;
      behaviours.requests.record({
        method: req.method,
        path,
        query: rawQuery,
        rawHeaders: req.rawHeaders,
        body: Buffer.alloc(0),
      });
      await behaviours.delay("GET", path);
      const forced = behaviours.forced.take("GET", path);
      if (forced) {
        refuse(socket, forcedReply(forced));
        return;
      }
      const found = wsRouter.match("GET", path);
      if (!found || found.allowed) throw new HttpError(404, "Halaman tidak ditemukan");
      ctx.params = found.params;
      applyRouteGuards(ctx, found.route.options);
      await found.route.handler(ctx);
    } catch (err) {
      if (!(err instanceof HttpError)) console.error(err);
      if (!socket.destroyed) refuse(socket, err instanceof HttpError ? err.toReply() : fail(500));
    }
  };
}
