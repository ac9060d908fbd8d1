import { HttpError } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";
import { controlBody, optionalInteger, optionalString } from "../control/input.js";
import { relayHub } from "./relay-hub.js";

// The control API's levers on the relay (see README, "Relay").
const done = (extra = {}) => jsonReply(200, { ok: true, ...extra });

function requiredString(body, key) {
  const value = optionalString(body, key);
  if (value === undefined || value === "") throw new HttpError(400, `${key} is required`);
  return value;
}

function dial(ctx) {
  const body = controlBody(ctx);
  const stream = relayHub(ctx.store).dial(requiredString(body, "org"), {
    addr: optionalString(body, "addr") ?? "",
    stream: optionalString(body, "stream"),
    send: optionalInteger(body, "send", { min: 0, max: 64 * 1024 * 1024 * 1024 }) ?? 0,
  });
  return done({ stream });
}

function send(ctx) {
  const body = controlBody(ctx);
  const text = optionalString(body, "text");
  if (text === undefined) throw new HttpError(400, "text is required");
  const binary = body.binary === true;
  return done({ sent: relayHub(ctx.store).sendRaw(requiredString(body, "org"), text, { binary }) });
}

function close(ctx) {
  const body = controlBody(ctx);
  const code = optionalInteger(body, "code", { min: 1000, max: 4999 }) ?? 1000;
  return done({ closed: relayHub(ctx.store).closeControls(optionalString(body, "org"), code) });
}

function silence(ctx) {
  const body = controlBody(ctx);
  return done({ silenced: relayHub(ctx.store).silenceControls(optionalString(body, "org")) });
}

// On one stream: {"stream", "text"} sends a text message, {"stream", "base64"} binary bytes,
// {"stream", "send": n} n more pattern bytes (timed anew), {"stream", "close": code} closes it.
function streamAction(ctx) {
  const body = controlBody(ctx);
  const stream = relayHub(ctx.store).stream(requiredString(body, "stream"));
  if (!stream.socket) throw new HttpError(409, "stream is not connected");
  const text = optionalString(body, "text");
  const base64 = optionalString(body, "base64");
  if (text !== undefined) stream.socket.send(text);
  if (base64 !== undefined) stream.socket.send(Buffer.from(base64, "base64"), { binary: true });
  const more = optionalInteger(body, "send", { min: 1, max: 64 * 1024 * 1024 * 1024 });
  if (more !== undefined) stream.pump.sendMore(more);
  const code = optionalInteger(body, "close", { min: 1000, max: 4999 });
  if (code !== undefined) stream.socket.close(code);
  return done();
}

export function relayControlRoutes(router) {
  // ?brief=1 leaves out the bytes kept and the control messages (for many streams).
  router.get("/__control/relay", (ctx) =>
    jsonReply(200, relayHub(ctx.store).view({ brief: ctx.query.get("brief") === "1" })),
  );
  router.post("/__control/relay/dial", dial);
  router.post("/__control/relay/send", send);
  router.post("/__control/relay/close", close);
  router.post("/__control/relay/silence", silence);
  router.post("/__control/relay/stream", streamAction);
}

// Part of /__control/reset: every relay connection dropped, streams and messages forgotten.
export function resetRelay(store) {
  relayHub(store).reset();
}
