import { HttpError, ok, validationError } from "../http/envelope.js";
import { readJson } from "../http/request.js";
import { spintaxSamples } from "./automation-spintax.js";

// Auto-reply rules of the organisation.
const MANAGE = { permission: "org.auto-reply.manage" };
const TYPES = ["keyword", "menu", "away", "welcome"];
const MODES = ["contains", "exact"];
const ZONES = ["Asia/Jakarta", "Asia/Makassar", "Asia/Jayapura"];
const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;

export function automationOf(ctx) {
  return ctx.store.db.automation;
}

function rulesOf(ctx) {
  const all = automationOf(ctx).rules;
  all[ctx.org.id] ??= [];
  return all[ctx.org.id];
}

function textOf(value, max, errors, key, label, { required = false } = {}) {
  if (value === undefined || value === null) value = "";
  if (typeof value !== "string") {
    errors[key] = [`${label} harus berupa teks.`];
    return "";
  }
  if (required && value.trim() === "") errors[key] = [`${label} wajib diisi.`];
  else if (value.length > max) errors[key] = [`${label} maksimal ${max} karakter.`];
  return value;
}

// The rule from a request body, checked; every key but `id` is taken from the body.
function ruleFrom(ctx, body) {
  const errors = {};
  const type = TYPES.includes(body.type) ? body.type : null;
  if (!type) errors.type = ["Jenis aturan tidak dikenal."];
  const keywords = Array.isArray(body.keywords)
    ? body.keywords.filter((k) => typeof k === "string" && k.trim() !== "").map((k) => k.trim())
    : [];
  if ((type === "keyword" || type === "menu") && keywords.length === 0) {
    errors.keywords = ["Kata kunci wajib diisi."];
  }
  const schedule = body.schedule ?? {};
  const days = Array.isArray(schedule.days) ? schedule.days : [];
  if (days.some((d) => !Number.isInteger(d) || d < 0 || d > 6)) {
    errors.schedule = ["Hari kerja tidak valid."];
  }
  if (type === "away" && !body.use_business_hours) {
    if (days.length === 0) errors.schedule = ["Pilih minimal satu hari kerja."];
    if (!TIME.test(schedule.start ?? "") || !TIME.test(schedule.end ?? "")) {
      errors.schedule = ["Jam kerja tidak valid."];
    }
  }
  const options = Array.isArray(body.options) ? body.options : [];
  if (options.length > 10) errors.options = ["Maksimal 10 pilihan."];
  if (type === "menu") {
    if (options.length === 0) errors.options = ["Menu butuh minimal satu pilihan."];
    options.forEach((o, i) => {
      textOf(o?.key, 10, errors, `options.${i}.key`, "Kunci", { required: true });
      textOf(o?.label, 100, errors, `options.${i}.label`, "Label");
      textOf(o?.reply, 4096, errors, `options.${i}.reply`, "Balasan", { required: true });
    });
  }
  const text = textOf(body.text, 4096, errors, "text", "Isi balasan", { required: true });
  const cooldown = body.cooldown_minutes ?? 0;
  if (!Number.isInteger(cooldown) || cooldown < 0 || cooldown > 10080) {
    errors.cooldown_minutes = ["Jeda harus 0–10080 menit."];
  }
  const deviceJid = typeof body.device_jid === "string" ? body.device_jid : "";
  if (
    deviceJid !== "" &&
    !ctx.store.db.devices.some((d) => d.org_id === ctx.org.id && d.jid === deviceJid)
  ) {
    errors.device_jid = ["Perangkat tidak ditemukan."];
  }
  if (Object.keys(errors).length > 0) throw validationError(errors);
  return {
    device_jid: deviceJid,
    type,
    keywords,
    match_mode: MODES.includes(body.match_mode) ? body.match_mode : "contains",
    schedule: { days: [...days], start: schedule.start ?? "08:00", end: schedule.end ?? "17:00" },
    timezone: ZONES.includes(body.timezone) ? body.timezone : "Asia/Jakarta",
    use_business_hours: Boolean(body.use_business_hours),
    options:
      type === "menu"
        ? options.map(({ key, label, reply }) => ({ key, label: label ?? "", reply }))
        : [],
    text,
    cooldown_minutes: cooldown,
    enabled: body.enabled !== false,
  };
}

function ruleIndex(ctx) {
  const index = rulesOf(ctx).findIndex((r) => r.id === ctx.params.id);
  if (index < 0) throw new HttpError(404, "Aturan tidak ditemukan");
  return index;
}

function listRules(ctx) {
  return ok(structuredClone(rulesOf(ctx)));
}

function createRule(ctx) {
  const automation = automationOf(ctx);
  automation.seq += 1;
  const saved = { id: `r${automation.seq}`, ...ruleFrom(ctx, readJson(ctx)) };
  rulesOf(ctx).push(saved);
  return ok(structuredClone(saved));
}

function updateRule(ctx) {
  const index = ruleIndex(ctx);
  const list = rulesOf(ctx);
  list[index] = { id: list[index].id, ...ruleFrom(ctx, readJson(ctx)) };
  return ok(structuredClone(list[index]));
}

function deleteRule(ctx) {
  rulesOf(ctx).splice(ruleIndex(ctx), 1);
  return ok(null);
}

function preview(ctx) {
  const body = readJson(ctx);
  if (typeof body.text !== "string" || body.text.trim() === "") {
    throw validationError({ text: ["Isi balasan wajib diisi."] });
  }
  return ok({ samples: spintaxSamples(body.text) });
}

export function autoReplyRoutes({ http: router }) {
  router.get("/api/org/auto-replies", listRules, MANAGE);
  router.post("/api/org/auto-replies/preview", preview, MANAGE);
  router.post("/api/org/auto-replies", createRule, MANAGE);
  router.patch("/api/org/auto-replies/:id", updateRule, MANAGE);
  router.delete("/api/org/auto-replies/:id", deleteRule, MANAGE);
}
