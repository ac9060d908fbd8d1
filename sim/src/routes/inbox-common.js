import { HttpError, validationError } from "../http/envelope.js";
import { readJson } from "../http/request.js";
import { chatAt } from "../store/chats.js";
import { devicesFor, orgById, reachesDevice, userById } from "../store/queries.js";

// What the inbox routes share: permissions, input checks and lookups.
export const READ = "org.chat.read";
export const REPLY = "org.chat.reply";
export const MANAGE = "org.chat.manage";
export const SUPERVISE = "org.chat.supervise";
export const CONTACTS = "org.contact.manage";

export function can(ctx, key) {
  return ctx.member.is_owner || ctx.member.permissions.includes(key);
}

export function invalid(field, message) {
  return validationError({ [field]: [message] });
}

export function queryText(ctx, key) {
  return ctx.query.get(key) ?? "";
}

// The request body as a JSON object.
export function bodyOf(ctx) {
  const body = readJson(ctx);
  if (!body || typeof body !== "object" || Array.isArray(body)) {
    throw new HttpError(400, "Format JSON tidak valid");
  }
  return body;
}

// A text field: "" when absent, 422 when of another type or when required and blank.
export function textField(body, field, { required = false, label = field, max = Infinity } = {}) {
  const value = body[field] ?? "";
  if (typeof value !== "string") throw invalid(field, `${label} harus berupa teks.`);
  if (required && value.trim() === "") throw invalid(field, `${label} wajib diisi.`);
  if ([...value].length > max) throw invalid(field, `${label} maksimal ${max} karakter.`);
  return value;
}

export function booleanField(body, field, { required = false } = {}) {
  const value = body[field];
  if (value === undefined && !required) return false;
  if (typeof value !== "boolean") throw invalid(field, `${field} harus bernilai true atau false.`);
  return value;
}

// The organisation's device with this JID, when the user may reach it.
export function deviceOf(ctx, jid) {
  if (jid === "") throw invalid("device_jid", "Nomor WhatsApp wajib diisi.");
  const device = devicesFor(ctx.store.db, ctx.org.id, ctx.member).find((d) => d.jid === jid);
  if (!device) throw new HttpError(404, "Nomor WhatsApp tidak ditemukan");
  return device;
}

export function findChat(ctx, deviceJid, chatJid) {
  return chatAt(ctx.store.inbox, deviceJid, chatJid);
}

// The device and chat JID named by a query or body, with the chat when the
// service has a row for it (null for a conversation not started yet).
export function chatRef(ctx, source) {
  const deviceJid = source.device_jid ?? "";
  if (typeof deviceJid !== "string")
    throw invalid("device_jid", "Nomor WhatsApp harus berupa teks.");
  const device = deviceOf(ctx, deviceJid);
  const chatJid = source.chat_jid ?? "";
  if (typeof chatJid !== "string" || chatJid === "") {
    throw invalid("chat_jid", "Chat wajib diisi.");
  }
  return { device, chatJid, chat: findChat(ctx, device.jid, chatJid) ?? null };
}

// chatRef for changes: 404 when the chat is unknown.
export function chatOf(ctx, source) {
  const { device, chat } = chatRef(ctx, source);
  if (!chat) throw new HttpError(404, "Percakapan tidak ditemukan");
  return { device, chat };
}

export function chatSource(ctx) {
  return { device_jid: queryText(ctx, "device_jid"), chat_jid: queryText(ctx, "chat_jid") };
}

// JIDs of the numbers the user reaches.
export function orgDeviceJids(ctx) {
  return new Set(devicesFor(ctx.store.db, ctx.org.id, ctx.member).map((d) => d.jid));
}

// The members who work this number's chats, as the inbox names them (user ids
// as text): those who reach it and may read chats.
export function deviceMembers(ctx, device) {
  const org = orgById(ctx.store.db, ctx.org.id);
  return org.members
    .filter((m) => reachesDevice(m, device) && (m.is_owner || m.permissions.includes(READ)))
    .map((m) => {
      const user = userById(ctx.store.db, m.user_id);
      return { user_id: String(user.id), name: user.full_name, email: user.email, member: m };
    });
}

// A member of the number by user id (text) as {id, full_name}, or null.
export function memberById(ctx, device, id) {
  const found = deviceMembers(ctx, device).find((m) => m.user_id === id);
  return found ? { id: found.user_id, full_name: found.name } : null;
}

export function me(ctx) {
  return { id: String(ctx.user.id), name: ctx.user.full_name };
}

// A member name for messages: "Chat ini dipegang <name>".
export function holderName(ctx, device, id) {
  return memberById(ctx, device, id)?.full_name ?? "rekan lain";
}

// Only the chat's holder, or a supervisor, may answer a chat held by someone.
export function assertMayReply(ctx, device, chat) {
  if (!chat || chat.assignee_id === "" || chat.assignee_id === me(ctx).id) return;
  if (can(ctx, SUPERVISE)) return;
  throw new HttpError(
    403,
    `Chat ini dipegang ${holderName(ctx, device, chat.assignee_id)}. Kamu hanya bisa menulis catatan.`,
  );
}
