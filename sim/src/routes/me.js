import { ok } from "../http/envelope.js";
import { userView } from "../views/user.js";

export function meRoutes({ http: router }) {
  router.get("/api/me", (ctx) => ok(userView(ctx.user)));
}
