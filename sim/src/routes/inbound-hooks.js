import { randomBytes } from "node:crypto";
import { HttpError, ok } from "../http/envelope.js";
import { readJson } from "../http/request.js";
import { devicesOf } from "../store/queries.js";
import { bodyOf, booleanField, invalid, textField } from "./inbox-common.js";

// Inbound webhooks: a secret address that turns a shop's JSON into a WhatsApp message. The
// token is shown only when made (create, rotate); lists carry its last characters.
const MANAGE = { permission: "org.api-key.manage" };
const HINT_LENGTH = 4;
const NOT_FOUND = "Webhook tidak ditemukan";

const newToken = () => `hk_${randomBytes(24).toString("base64url")}`;

function hookView(hook) {
  return {
    id: hook.id,
    name: hook.name,
    device_jid: hook.device_jid,
    phone_path: hook.phone_path,
    template: hook.template,
    enabled: hook.enabled,
    token_hint: hook.token.slice(-HINT_LENGTH),
    last_used_at: hook.last_used_at,
    last_result: hook.last_result,
  };
}

const hooksOf = (ctx) => ctx.store.db.connections.hooks.filter((h) => h.org_id === ctx.org.id);

function hookOf(ctx) {
  const hook = hooksOf(ctx).find((h) => h.id === ctx.params.id);
  if (!hook) throw new HttpError(404, NOT_FOUND);
  return hook;
}

// The five fields of a create or change, checked.
function fieldsOf(ctx) {
  const body = bodyOf(ctx);
  const fields = {
    name: textField(body, "name", { required: true, label: "Nama", max: 100 }).trim(),
    device_jid: textField(body, "device_jid", { required: true, label: "Perangkat" }),
    phone_path: textField(body, "phone_path", {
      required: true,
      label: "Lokasi nomor HP",
      max: 255,
    }).trim(),
    template: textField(body, "template", { required: true, label: "Pesan", max: 4096 }),
    enabled: body.enabled === undefined ? true : booleanField(body, "enabled"),
  };
  if (!devicesOf(ctx.store.db, ctx.org.id).some((d) => d.jid === fields.device_jid)) {
    throw invalid("device_jid", "Perangkat tidak ditemukan.");
  }
  return fields;
}

function create(ctx) {
  const hook = {
    org_id: ctx.org.id,
    id: `ih_${randomBytes(6).toString("hex")}`,
    ...fieldsOf(ctx),
    token: newToken(),
    last_used_at: "",
    last_result: "",
  };
  ctx.store.db.connections.hooks.push(hook);
  return ok({ ...hookView(hook), token: hook.token });
}

function change(ctx) {
  const hook = hookOf(ctx);
  Object.assign(hook, fieldsOf(ctx));
  return ok(hookView(hook));
}

function rotate(ctx) {
  const hook = hookOf(ctx);
  hook.token = newToken();
  return ok({ ...hookView(hook), token: hook.token });
}

function remove(ctx) {
  const hook = hookOf(ctx);
  const state = ctx.store.db.connections;
  state.hooks = state.hooks.filter((h) => h !== hook);
  return ok(null);
}

// The value at a dotted path ("line_items.0.name"); undefined when a step is missing.
export function valueAt(data, path) {
  let value = data;
  for (const step of path.split(".")) {
    if (value === null || typeof value !== "object" || !(step in value)) return undefined;
    value = value[step];
  }
  return value;
}

// The customer's number from the first path (of a comma-separated list) that holds one, in
// international form: "08…" becomes "628…", other characters than digits are dropped.
export function phoneFrom(data, phonePath) {
  for (const path of phonePath.split(",").map((p) => p.trim())) {
    if (path === "") continue;
    const value = valueAt(data, path);
    if (typeof value !== "string" && typeof value !== "number") continue;
    let digits = String(value).replace(/\D/g, "");
    if (digits.startsWith("0")) digits = `62${digits.slice(1)}`;
    if (digits.length >= 6) return digits;
  }
  return "";
}

export function fillTemplate(data, template) {
  return template.replace(/\{\{\s*([^{}]+?)\s*\}\}/g, (_, path) => {
    const value = valueAt(data, path);
    return value === undefined || value === null || typeof value === "object" ? "" : String(value);
  });
}

function render(data, phonePath, template) {
  const phone = phoneFrom(data, phonePath);
  if (phone === "") {
    return { phone: "", message: "", error: `Nomor HP tidak ditemukan di ${phonePath}` };
  }
  return { phone, message: fillTemplate(data, template), error: "" };
}

function preview(ctx) {
  const body = bodyOf(ctx);
  const phonePath = textField(body, "phone_path", { required: true, label: "Lokasi nomor HP" });
  const template = textField(body, "template", { required: true, label: "Pesan" });
  if (body.payload === null || typeof body.payload !== "object") {
    throw invalid("payload", "Contoh JSON harus berupa objek.");
  }
  return ok(render(body.payload, phonePath, template));
}

// POST /api/hooks/:token, what a shop calls: no session, the token is the key.
function deliver(ctx) {
  const hook = ctx.store.db.connections.hooks.find((h) => h.token === ctx.params.token);
  if (!hook) throw new HttpError(404, NOT_FOUND);
  if (!hook.enabled) throw new HttpError(409, "Webhook ini nonaktif");
  const data = readJson(ctx);
  if (data === null || typeof data !== "object")
    throw new HttpError(400, "Format JSON tidak valid");
  const result = render(data, hook.phone_path, hook.template);
  hook.last_used_at = new Date().toISOString();
  hook.last_result = result.error || `Terkirim ke +${result.phone}`;
  if (result.error) throw new HttpError(422, result.error);
  return ok({ phone: result.phone, message: result.message });
}

export function inboundHookRoutes({ http: router }) {
  router.get("/api/org/inbound-hooks", (ctx) => ok(hooksOf(ctx).map(hookView)), MANAGE);
  router.post("/api/org/inbound-hooks", create, MANAGE);
  router.post("/api/org/inbound-hooks/preview", preview, MANAGE);
  router.put("/api/org/inbound-hooks/:id", change, MANAGE);
  router.delete("/api/org/inbound-hooks/:id", remove, MANAGE);
  router.post("/api/org/inbound-hooks/:id/rotate", rotate, MANAGE);
  router.post("/api/hooks/:token", deliver, { auth: false });
}
