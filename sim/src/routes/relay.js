import { HttpError } from "../http/envelope.js";
import { relayHub } from "./relay-hub.js";

// The relay endpoints a PC connects to: the control connection of one organisation, on which the
// service sends "dial" requests and the PC answers "fail", and one stream connection per served
// "dial". Both carry the session headers and X-Organization.
export const RELAY_PATHS = Object.freeze({
  control: "/api/wa/relay",
  stream: "/api/wa/relay/stream",
});

const SENT_HEADERS = ["authorization", "x-client-type", "x-organization", "accept", "user-agent"];

function required(ctx, key) {
  const value = ctx.query.get(key) ?? "";
  if (value === "") throw new HttpError(400, `${key} wajib diisi`);
  return value;
}

function upgrade(ctx, attach) {
  const { socket, head, wss } = ctx.upgrade;
  return new Promise((resolve) => {
    wss.handleUpgrade(ctx.req, socket, head, (ws) => {
      attach(ws);
      resolve();
    });
  });
}

function openControl(ctx) {
  const relayId = required(ctx, "relay_id");
  const label = ctx.query.get("label") ?? "";
  const headers = {};
  for (const name of SENT_HEADERS) {
    if (ctx.req.headers[name] !== undefined) headers[name] = ctx.req.headers[name];
  }
  return upgrade(ctx, (socket) =>
    relayHub(ctx.store).attachControl({
      socket,
      org: ctx.org.id,
      relayId,
      label,
      userId: ctx.user.id,
      headers,
    }),
  );
}

function openStream(ctx) {
  const hub = relayHub(ctx.store);
  const stream = hub.admitStream(ctx.org.id, required(ctx, "relay_id"), required(ctx, "stream"));
  return upgrade(ctx, (socket) => hub.attachStream(stream, socket));
}

export function relayRoutes({ ws }) {
  ws.get(RELAY_PATHS.control, openControl, { org: true });
  ws.get(RELAY_PATHS.stream, openStream, { org: true });
}
