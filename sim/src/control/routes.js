import { HttpError } from "../http/envelope.js";
import { createRouter } from "../http/router.js";
import { jsonReply } from "../http/reply.js";
import { feedControlRoutes, resetFeeds } from "../routes/feeds-control.js";
import { inboxControlRoutes } from "../routes/inbox-control.js";
import { pairingControlRoutes } from "../routes/pairing.js";
import { notificationControlRoutes } from "../routes/notifications.js";
import { restartInbox } from "../routes/inbox-due.js";
import { relayControlRoutes, resetRelay } from "../routes/relay-control.js";
import { reportControlRoutes } from "../routes/reports-control.js";
import { releaseControlRoutes } from "../routes/releases.js";
import { contactStoryControlRoutes } from "../routes/contact-stories.js";
import { userByEmail, userById } from "../store/queries.js";
import {
  controlBody,
  optionalInteger,
  optionalMethod,
  optionalString,
  optionalTimes,
  requiredInteger,
  requiredPath,
} from "./input.js";

const done = (extra = {}) => jsonReply(200, { ok: true, ...extra });
const REFRESH_MODES = ["normal", "status", "nopayload", "invalid"];
const STATUS = { min: 100, max: 599 };

function reset(ctx) {
  ctx.store.reset();
  restartInbox(ctx.store, { resetTiming: true });
  resetFeeds(ctx.store);
  resetRelay(ctx.store);
  return done();
}

function expireTokens(ctx) {
  const body = controlBody(ctx);
  const email = optionalString(body, "email");
  const userId = optionalInteger(body, "user_id", { min: 1 });
  let user;
  if (email !== undefined) user = userByEmail(ctx.store.db, email);
  else if (userId !== undefined) user = userById(ctx.store.db, userId);
  if ((email !== undefined || userId !== undefined) && !user)
    throw new HttpError(404, "no such user");
  return done({ expired: ctx.store.sessions.expireAccess(user?.id) });
}

function setRefresh(ctx) {
  const body = controlBody(ctx);
  const mode = optionalString(body, "mode");
  if (!REFRESH_MODES.includes(mode))
    throw new HttpError(400, `mode must be one of ${REFRESH_MODES.join(", ")}`);
  if (mode === "normal") {
    ctx.store.behaviours.setRefresh(null);
    return done();
  }
  const status =
    mode === "status"
      ? requiredInteger(body, "status", STATUS)
      : optionalInteger(body, "status", STATUS);
  ctx.store.behaviours.setRefresh({ mode, status, times: optionalTimes(body) });
  return done();
}

function getRefresh(ctx) {
  return jsonReply(200, ctx.store.behaviours.refreshRule() ?? { mode: "normal" });
}

function force(ctx) {
  const body = controlBody(ctx);
  if (body.body !== undefined && body.json !== undefined)
    throw new HttpError(400, "give body or json, not both");
  const headers = body.headers ?? {};
  if (typeof headers !== "object" || Array.isArray(headers))
    throw new HttpError(400, "headers must be an object");
  ctx.store.behaviours.forced.set({
    path: requiredPath(body),
    method: optionalMethod(body),
    status: optionalInteger(body, "status", STATUS) ?? 200,
    body: optionalString(body, "body"),
    json: body.json,
    contentType: optionalString(body, "content_type"),
    headers,
    times: optionalTimes(body),
  });
  return done();
}

function delay(ctx) {
  const body = controlBody(ctx);
  ctx.store.behaviours.delays.set({
    path: requiredPath(body),
    method: optionalMethod(body),
    ms: requiredInteger(body, "ms", { min: 0, max: 10 * 60 * 1000 }),
    times: optionalTimes(body),
  });
  return done();
}

const pathParam = (ctx) => ctx.query.get("path") ?? undefined;

function clearForced(ctx) {
  ctx.store.behaviours.forced.clear(pathParam(ctx));
  return done();
}

function clearDelays(ctx) {
  ctx.store.behaviours.clearDelays(pathParam(ctx));
  return done();
}

function requestLog(ctx) {
  const limit = ctx.query.has("limit") ? Number(ctx.query.get("limit")) : undefined;
  if (limit !== undefined && !(Number.isInteger(limit) && limit >= 0)) {
    throw new HttpError(400, "limit must be a whole number");
  }
  return jsonReply(200, ctx.store.behaviours.requests.entries({ path: pathParam(ctx), limit }));
}

function clearRequests(ctx) {
  ctx.store.behaviours.requests.clear();
  return done();
}

function configView(config) {
  return {
    access_ttl_ms: config.accessTtlMs,
    refresh_ttl_ms: config.refreshTtlMs,
    feed_ttl_ms: config.feedTtlMs,
  };
}

function setConfig(ctx) {
  const body = controlBody(ctx);
  const config = ctx.store.config;
  config.accessTtlMs = optionalInteger(body, "access_ttl_ms", { min: 1 }) ?? config.accessTtlMs;
  config.refreshTtlMs = optionalInteger(body, "refresh_ttl_ms", { min: 1 }) ?? config.refreshTtlMs;
  config.feedTtlMs = optionalInteger(body, "feed_ttl_ms", { min: 1 }) ?? config.feedTtlMs;
  return jsonReply(200, configView(config));
}

export function createControlRouter() {
  const router = createRouter();
  router.post("/__control/reset", reset);
  router.post("/__control/tokens/expire", expireTokens);
  router.get("/__control/refresh", getRefresh);
  router.post("/__control/refresh", setRefresh);
  router.get("/__control/force", (ctx) => jsonReply(200, ctx.store.behaviours.forced.list()));
  router.post("/__control/force", force);
  router.delete("/__control/force", clearForced);
  router.get("/__control/delay", (ctx) => jsonReply(200, ctx.store.behaviours.delays.list()));
  router.post("/__control/delay", delay);
  router.delete("/__control/delay", clearDelays);
  router.get("/__control/requests", (ctx) =>
    jsonReply(200, ctx.store.behaviours.requests.counts()),
  );
  router.get("/__control/requests/log", requestLog);
  router.delete("/__control/requests", clearRequests);
  router.get("/__control/config", (ctx) => jsonReply(200, configView(ctx.store.config)));
  router.post("/__control/config", setConfig);
  feedControlRoutes(router);
  inboxControlRoutes(router);
  releaseControlRoutes(router);
  relayControlRoutes(router);
  reportControlRoutes(router);
  pairingControlRoutes(router);
  contactStoryControlRoutes(router);
  notificationControlRoutes(router);
  return router;
}
