import { HttpError, validationError } from "../http/envelope.js";
import { chatsOfDevice } from "../store/chats.js";
import { devicesFor } from "../store/queries.js";
import { normalisePhone } from "./campaigns-clock.js";

// Reading what the page sends to the campaign routes: JSON or a multipart form with the
// request as the `payload` field and the attachment as `file`.
export const BROADCAST = "org.broadcast.manage";

export async function readRequest(ctx) {
  const type = ctx.req.headers["content-type"] ?? "";
  if (!type.startsWith("multipart/form-data")) return { body: jsonObject(ctx.rawBody), file: null };
  let form;
  try {
    form = await new Response(ctx.rawBody, { headers: { "content-type": type } }).formData();
  } catch {
    throw new HttpError(400, "Format multipart tidak valid");
  }
  const file = form.get("file");
  return {
    body: jsonObject(Buffer.from(String(form.get("payload") ?? ""))),
    file: file && typeof file !== "string" ? file : null,
  };
}

function jsonObject(raw) {
  const text = raw.toString("utf8").trim();
  if (text === "") return {};
  try {
    const value = JSON.parse(text);
    if (value && typeof value === "object" && !Array.isArray(value)) return value;
  } catch {
    // answered below
  }
  throw new HttpError(400, "Format JSON tidak valid");
}

export function fieldError(field, message) {
  return validationError({ [field]: [message] });
}

export function text(body, field, label, { required = false, max = Infinity } = {}) {
  const value = body[field] ?? "";
  if (typeof value !== "string") throw fieldError(field, `${label} harus berupa teks.`);
  if (required && value.trim() === "") throw fieldError(field, `${label} wajib diisi.`);
  if ([...value].length > max) throw fieldError(field, `${label} maksimal ${max} karakter.`);
  return value;
}

export function deviceFor(ctx, jid) {
  if (typeof jid !== "string" || jid === "")
    throw fieldError("device_jid", "Perangkat wajib dipilih.");
  const device = devicesFor(ctx.store.db, ctx.org.id, ctx.member).find((d) => d.jid === jid);
  if (!device) throw new HttpError(404, "Perangkat tidak ditemukan");
  return device;
}

// An ISO time in the future, or null when none is given.
export function scheduleOf(body, now, maxAheadMs = Infinity) {
  const value = body.scheduled_at;
  if (value === undefined || value === null || value === "") return null;
  const ms = typeof value === "string" ? Date.parse(value) : NaN;
  if (Number.isNaN(ms)) throw fieldError("scheduled_at", "Jadwal tidak valid.");
  if (ms - now > maxAheadMs) throw fieldError("scheduled_at", "Jadwal maksimal 30 hari ke depan.");
  return Math.max(ms, now);
}

// The phones that ever wrote to the device (for "only known numbers").
export function knownPhones(ctx, deviceJid) {
  const known = new Set();
  for (const chat of chatsOfDevice(ctx.store.inbox, deviceJid)) {
    if (!chat.chat_jid.endsWith("@g.us") && chat.incoming > 0)
      known.add(chat.chat_jid.split("@")[0]);
  }
  return known;
}

// The recipients of a create request: exactly one of label, groups or recipients.
export function audienceOf(ctx, body, device) {
  const modes = ["label", "groups", "recipients"].filter(
    (k) => body[k] !== undefined && body[k] !== null && body[k] !== "",
  );
  if (modes.length !== 1) {
    throw fieldError("recipients", "Pilih satu jenis penerima: label, grup, atau daftar nomor.");
  }
  let list = [];
  if (modes[0] === "label") {
    if (typeof body.label !== "string") throw fieldError("label", "Label harus berupa teks.");
    list = chatsOfDevice(ctx.store.inbox, device.jid)
      .filter((c) => !c.chat_jid.endsWith("@g.us") && c.labels.includes(body.label))
      .map((c) => ({ phone: c.chat_jid.split("@")[0], name: c.name }));
  } else if (modes[0] === "groups") {
    if (!Array.isArray(body.groups) || body.groups.some((g) => typeof g !== "string")) {
      throw fieldError("groups", "Grup harus berupa daftar teks.");
    }
    const contacts = ctx.store.inbox.contacts?.[ctx.org.id] ?? new Map();
    list = [...contacts.values()]
      .filter((c) => (c.tags ?? []).some((t) => body.groups.includes(t)))
      .map((c) => ({ phone: c.phone, name: c.name ?? "" }));
  } else {
    if (!Array.isArray(body.recipients))
      throw fieldError("recipients", "Penerima harus berupa daftar.");
    list = body.recipients.map((r) => ({
      phone: String(r?.phone ?? ""),
      name: String(r?.name ?? ""),
    }));
  }
  const seen = new Set();
  const out = [];
  for (const r of list) {
    const phone = normalisePhone(r.phone);
    if (phone === "" || seen.has(phone)) continue;
    seen.add(phone);
    out.push({ phone, name: r.name.trim() });
  }
  if (out.length === 0) throw fieldError("recipients", "Tidak ada penerima.");
  return out;
}

// Name clean-up: the listed texts cut out, optionally the first word only.
export function cleanName(name, strip = [], firstOnly = false) {
  let out = String(name ?? "");
  for (const piece of strip) if (piece !== "") out = out.split(piece).join("");
  out = out.replace(/\s+/g, " ").trim();
  if (firstOnly) out = out.split(" ")[0] ?? "";
  return out;
}

export function stripList(body) {
  const strip = body.name_strip ?? [];
  if (!Array.isArray(strip) || strip.some((s) => typeof s !== "string") || strip.length > 20) {
    throw fieldError("name_strip", "Teks yang dibuang maksimal 20 teks.");
  }
  return strip;
}

// {{nama|Kak}} and {a|b|c} (nested, with \{ \} \| escapes); `pick(n)` chooses among n options.
export function expand(template, name, pick) {
  const withName = template.replace(/\{\{\s*nama\s*(?:\|([^}]*))?\}\}/g, (_, fallback) =>
    name !== "" ? name : (fallback ?? ""),
  );
  let i = 0;
  function group(inside) {
    const options = [""];
    let out = "";
    while (i < withName.length) {
      const ch = withName[i];
      if (ch === "\\" && "{}|".includes(withName[i + 1] ?? "")) {
        options[options.length - 1] += withName[i + 1];
        i += 2;
      } else if (ch === "{") {
        i += 1;
        options[options.length - 1] += group(true);
      } else if (ch === "}" && inside) {
        i += 1;
        return options[pick(options.length)];
      } else if (ch === "|" && inside) {
        options.push("");
        i += 1;
      } else {
        options[options.length - 1] += ch;
        i += 1;
      }
    }
    out = inside ? `{${options.join("|")}` : options.join("|");
    return out;
  }
  return group(false);
}
