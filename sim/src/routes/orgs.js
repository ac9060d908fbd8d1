import { ok } from "../http/envelope.js";
import { membershipsOf } from "../store/queries.js";
import { orgView } from "../views/org.js";

function listOrgs(ctx) {
  return ok(
    membershipsOf(ctx.store.db, ctx.user.id).map(({ org, member }) => orgView(org, member)),
  );
}

export function orgRoutes({ http: router }) {
  router.get("/api/orgs", listOrgs);
}
