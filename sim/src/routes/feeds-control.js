import { HttpError } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";
import { controlBody, optionalBoolean, optionalInteger, optionalString } from "../control/input.js";
import { FEEDS, feedHub } from "./feeds-hub.js";

// The control API's levers on the live feeds (see README, "Live feeds").
const done = (extra = {}) => jsonReply(200, { ok: true, ...extra });
const FEED_NAMES = Object.keys(FEEDS);

function feedName(body, { required = true } = {}) {
  const feed = optionalString(body, "feed");
  if (feed === undefined && !required) return undefined;
  if (!FEED_NAMES.includes(feed)) {
    throw new HttpError(400, `feed must be one of ${FEED_NAMES.join(", ")}`);
  }
  return feed;
}

// {"feed", "json"} sends the value encoded; {"feed", "text"} sends the text as
// is (not necessarily JSON). "binary": true sends a binary message instead.
function push(ctx) {
  const body = controlBody(ctx);
  const feed = feedName(body);
  const text = optionalString(body, "text");
  if ((text === undefined) === (body.json === undefined)) {
    throw new HttpError(400, "give json or text, exactly one");
  }
  const data = text ?? JSON.stringify(body.json);
  const binary = optionalBoolean(body, "binary") ?? false;
  return done({
    sent: feedHub(ctx.store).send(feed, binary ? Buffer.from(data) : data, { binary }),
  });
}

function close(ctx) {
  const body = controlBody(ctx);
  const code = optionalInteger(body, "code", { min: 1000, max: 4999 }) ?? 1000;
  return done({ closed: feedHub(ctx.store).close(feedName(body, { required: false }), code) });
}

// Paced message frames for benchmarks; answers at once, the frames follow.
function stream(ctx) {
  const body = controlBody(ctx);
  const feed = feedName(body);
  const count = optionalInteger(body, "count", { min: 1, max: 10_000_000 }) ?? 1000;
  const rate = optionalInteger(body, "rate", { min: 0, max: 1_000_000 }) ?? 1000;
  const size = optionalInteger(body, "size", { min: 0, max: 16 * 1024 * 1024 }) ?? 0;
  const binary = optionalBoolean(body, "binary") ?? false;
  const hub = feedHub(ctx.store);
  const listeners = hub.counts()[feed];
  if (listeners === 0) throw new HttpError(409, `nobody listens on the ${feed} feed`);
  hub.stream(feed, { rate, count, size, binary });
  return done({ listeners });
}

function demo(ctx) {
  const body = controlBody(ctx);
  const hub = feedHub(ctx.store);
  hub.demo.set({
    enabled: optionalBoolean(body, "enabled"),
    interval_ms: optionalInteger(body, "interval_ms", { min: 10, max: 10 * 60 * 1000 }),
  });
  return jsonReply(200, hub.demo.state());
}

export function feedControlRoutes(router) {
  router.get("/__control/feeds", (ctx) => jsonReply(200, feedHub(ctx.store).counts()));
  router.post("/__control/feeds/push", push);
  router.post("/__control/feeds/close", close);
  router.post("/__control/feeds/stream", stream);
  router.get("/__control/feeds/demo", (ctx) => jsonReply(200, feedHub(ctx.store).demo.state()));
  router.post("/__control/feeds/demo", demo);
}

// Part of /__control/reset: spent tokens forgotten, streams stopped, demo as at start.
export function resetFeeds(store) {
  feedHub(store).reset();
}
