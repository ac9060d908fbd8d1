import { membershipOf, orgById, userById } from "../store/queries.js";
import { HttpError } from "./envelope.js";
import { bearerToken } from "./request.js";

const NO_ORG_ACCESS = "Anda tidak memiliki akses ke organisasi ini";
const NO_PERMISSION = "Anda tidak memiliki izin untuk melakukan tindakan ini";

// Sets ctx.session and ctx.user from a live access token.
export function requireSession(ctx) {
  const token = bearerToken(ctx.req);
  const session = token && ctx.store.sessions.byAccessToken(token);
  const user = session && userById(ctx.store.db, session.userId);
  if (!user) throw new HttpError(401, "Unauthenticated.");
  ctx.session = session;
  ctx.user = user;
}

// Sets ctx.org and ctx.member from the X-Organization header.
export function requireOrg(ctx) {
  const id = (ctx.req.headers["x-organization"] ?? "").trim();
  const org = id && orgById(ctx.store.db, id);
  const member = org && membershipOf(org, ctx.user.id);
  if (!member) throw new HttpError(403, NO_ORG_ACCESS);
  ctx.org = org;
  ctx.member = member;
}

export function requirePermission(ctx, key) {
  if (!ctx.member.permissions.includes(key)) throw new HttpError(403, NO_PERMISSION);
}

// Runs the checks a route's options ask for (see router.js).
export function applyRouteGuards(ctx, options) {
  if (options.auth !== false) requireSession(ctx);
  if (options.org || options.permission) requireOrg(ctx);
  if (options.permission) requirePermission(ctx, options.permission);
}
