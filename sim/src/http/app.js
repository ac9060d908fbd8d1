import { fail, HttpError } from "./envelope.js";
import { forcedReply } from "./forced.js";
import { applyRouteGuards } from "./guards.js";
import { sendReply } from "./reply.js";
import { isLoopback, readBody, splitTarget } from "./request.js";

const CONTROL_PREFIX = "/__control/";

// The request pipeline: control API, or else record, delay, forced answer and
// finally the API route with its guards.
export function createApp({ store, apiRouter, controlRouter }) {
  async function dispatchApi(ctx) {
    const behaviours = store.behaviours;
    await behaviours.delay(ctx.method, ctx.path);
    const forced = behaviours.forced.take(ctx.method, ctx.path);
    if (forced) return forcedReply(forced);

    const found = apiRouter.match(ctx.method, ctx.path);
    if (!found) throw new HttpError(404, "Halaman tidak ditemukan");
    if (found.allowed) {
      throw new HttpError(405, undefined, { code: "METHOD_NOT_ALLOWED" });
    }
    const { route, params } = found;
    ctx.params = params;
    applyRouteGuards(ctx, route.options);
    return route.handler(ctx);
  }

  async function dispatchControl(ctx) {
    if (!isLoopback(ctx.req.socket.remoteAddress)) {
      return { status: 403, json: { error: "control API is for loopback clients only" } };
    }
    const found = controlRouter.match(ctx.method, ctx.path);
    if (!found)
      return { status: 404, json: { error: `no control route ${ctx.method} ${ctx.path}` } };
    if (found.allowed) return { status: 405, json: { error: `use ${found.allowed.join(" or ")}` } };
    ctx.params = found.params;
    return found.route.handler(ctx);
  }

  return async function handle(req, res) {
    const { path, rawQuery } = splitTarget(req.url);
    const ctx = {
      req,
      res,
      store,
      method: req.method,
      path,
      rawQuery,
      query: new URLSearchParams(rawQuery),
      params: {},
      rawBody: Buffer.alloc(0),
    };
    const isControl = path.startsWith(CONTROL_PREFIX);
    try {
      ctx.rawBody = await readBody(req, store.config.bodyLimit);
      if (isControl) {
        sendReply(res, await dispatchControl(ctx));
        return;
      }
      store.behaviours.requests.record({
        method: req.method,
        path,
        query: rawQuery,
        rawHeaders: req.rawHeaders,
        body: ctx.rawBody,
      });
      sendReply(res, await dispatchApi(ctx));
    } catch (err) {
      sendReply(res, errorReply(err, isControl));
    }
  };
}

function errorReply(err, isControl) {
  if (err instanceof HttpError) {
    return isControl ? { status: err.status, json: { error: err.message } } : err.toReply();
  }
  console.error(err);
  return isControl ? { status: 500, json: { error: String(err?.message ?? err) } } : fail(500);
}
