import { randomBytes } from "node:crypto";
import { HttpError, ok } from "../http/envelope.js";
import { bodyOf, invalid, textField } from "./inbox-common.js";

// The organisation's API keys. A secret is shown only in the answers that make one (create
// and regenerate); lists never carry it. Revoking keeps the key listed with `revoked_at`.
export const KEY_SCOPES = ["wa.send", "wa.read"];
const MANAGE = { permission: "org.api-key.manage" };
const MAX_NAME = 100;

const now = () => new Date().toISOString().slice(0, 19).replace("T", " ");
const newSecret = () => `sk_${randomBytes(24).toString("base64url")}`;

function keyView(key) {
  return {
    id: key.id,
    client: key.client,
    scope: [...key.scope],
    revoked_at: key.revoked_at,
    created_at: key.created_at,
  };
}

const keysOf = (ctx) => ctx.store.db.connections.apiKeys.filter((k) => k.org_id === ctx.org.id);

function keyOf(ctx) {
  const key = keysOf(ctx).find((k) => k.id === ctx.params.id);
  if (!key) throw new HttpError(404, "Kunci API tidak ditemukan");
  return key;
}

function activeKeyOf(ctx) {
  const key = keyOf(ctx);
  if (key.revoked_at) throw new HttpError(409, "Kunci API ini sudah dicabut");
  return key;
}

function scopeOf(body) {
  const scope = body.scope ?? [];
  if (!Array.isArray(scope) || scope.some((s) => !KEY_SCOPES.includes(s))) {
    throw invalid("scope", `Izin harus berupa daftar dari: ${KEY_SCOPES.join(", ")}.`);
  }
  return [...new Set(scope)];
}

function create(ctx) {
  const body = bodyOf(ctx);
  const name = textField(body, "name", { required: true, label: "Nama", max: MAX_NAME });
  const key = {
    org_id: ctx.org.id,
    id: `ck_${randomBytes(8).toString("hex")}`,
    client: name.trim(),
    scope: scopeOf(body),
    secret: newSecret(),
    revoked_at: "",
    created_at: now(),
  };
  ctx.store.db.connections.apiKeys.unshift(key);
  return ok({ ...keyView(key), secret: key.secret });
}

function regenerate(ctx) {
  const key = activeKeyOf(ctx);
  key.secret = newSecret();
  return ok({ ...keyView(key), secret: key.secret });
}

function revoke(ctx) {
  activeKeyOf(ctx).revoked_at = now();
  return ok(null);
}

export function apiKeyRoutes({ http: router }) {
  router.get("/api/org/api-keys", (ctx) => ok(keysOf(ctx).map(keyView)), MANAGE);
  router.post("/api/org/api-keys", create, MANAGE);
  router.post("/api/org/api-keys/:id/regenerate-secret", regenerate, MANAGE);
  router.delete("/api/org/api-keys/:id", revoke, MANAGE);
}
