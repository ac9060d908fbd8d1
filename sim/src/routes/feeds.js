import { HttpError } from "../http/envelope.js";
import { FEEDS, feedHub } from "./feeds-hub.js";

const TOKEN_REFUSED = "Token tidak valid atau sudah dipakai";

// A feed handshake carries no session headers: the one-time feed token from
// POST /api/auth/ws-token in the `token` query is the only credential.
function openFeed(feed) {
  return (ctx) => {
    const hub = feedHub(ctx.store);
    const session = hub.admit(ctx.query.get("token") ?? "");
    if (!session) {
      throw new HttpError(401, TOKEN_REFUSED, { code: "INVALID_FEED_TOKEN" });
    }
    const { socket, head, wss } = ctx.upgrade;
    return new Promise((resolve) => {
      wss.handleUpgrade(ctx.req, socket, head, (ws) => {
        hub.attach(feed, ws, session.userId);
        resolve();
      });
    });
  };
}

export function feedRoutes({ ws }) {
  for (const [feed, path] of Object.entries(FEEDS)) {
    ws.get(path, openFeed(feed), { auth: false });
  }
}
