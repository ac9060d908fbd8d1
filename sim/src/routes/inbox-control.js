import {
  controlBody,
  optionalBoolean,
  optionalInteger,
  optionalString,
  requiredInteger,
} from "../control/input.js";
import { HttpError } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";
import { taggedMediaUrl } from "../seed/inbox-threads.js";
import { chatAt } from "../store/chats.js";
import { deviceByJid, userById } from "../store/queries.js";
import { seedLongThread, seedManyChats } from "./inbox-bulk.js";
import { INBOX_TIMING, inboxTiming, later } from "./inbox-clock.js";
import { armInbox } from "./inbox-due.js";
import {
  applyReceipt,
  publishToDevice,
  receiveMessage,
  setDeviceState,
  startChat,
} from "./inbox-events.js";
import { chatView, messageView } from "./inbox-views.js";

// The control API's levers on the inbox (see README, "Inbox"): what customers,
// phones and colleagues do, the inbox's delays, and big data for benchmarks.
const MEDIA_TYPES = ["image", "video", "audio", "document", "sticker"];
const REASONS = ["logged_out", "stream_replaced", "banned", "other", ""];
const BULK = { min: 1, max: 100_000 };
const DAY = 24 * 60 * 60 * 1000;

function deviceFrom(ctx, body, { fallback = false } = {}) {
  const jid = optionalString(body, "device_jid");
  if (jid === undefined && fallback) return ctx.store.db.devices[0];
  const device = jid && deviceByJid(ctx.store.db, jid);
  if (!device) throw new HttpError(404, `no device ${jid ?? "(device_jid missing)"}`);
  return device;
}

function requiredText(body, key) {
  const value = optionalString(body, key);
  if (!value) throw new HttpError(400, `${key} is required`);
  return value;
}

// A chat JID from `chat_jid`, or from `phone` on the user server.
function chatJidFrom(body) {
  const jid = optionalString(body, "chat_jid");
  const phone = optionalString(body, "phone");
  if (jid) return jid;
  if (phone && /^\d{6,15}$/.test(phone)) return `${phone}@s.whatsapp.net`;
  throw new HttpError(400, "chat_jid or phone (digits) is required");
}

// The customer writes: {device_jid, chat_jid | phone, text?, media_type?, name?,
// sender_jid?, sender_name?, reply_to_id?, media_after_ms?}.
function incoming(ctx) {
  const body = controlBody(ctx);
  const store = ctx.store;
  const device = deviceFrom(ctx, body);
  if (!device.connected) throw new HttpError(409, "the device is not connected");
  const chatJid = chatJidFrom(body);
  const text = optionalString(body, "text") ?? "";
  const mediaType = optionalString(body, "media_type") ?? "";
  if (mediaType !== "" && !MEDIA_TYPES.includes(mediaType)) {
    throw new HttpError(400, `media_type must be one of ${MEDIA_TYPES.join(", ")}`);
  }
  if (mediaType === "" && text.trim() === "") throw new HttpError(400, "text is required");
  const mediaAfter = optionalInteger(body, "media_after_ms", { max: DAY });
  const name = optionalString(body, "name") ?? "";

  let chat = chatAt(store.inbox, device.jid, chatJid);
  if (!chat) {
    if (chatJid.endsWith("@g.us")) throw new HttpError(404, `no group chat ${chatJid}`);
    chat = startChat(store, device, chatJid, name);
  }
  // In a group the sender is a participant (the first unless named).
  const givenJid = optionalString(body, "sender_jid");
  const member =
    givenJid === undefined
      ? chat.participants[0]
      : chat.participants.find((p) => p.jid === givenJid);
  const senderJid = givenJid ?? member?.jid ?? chat.chat_jid;
  const fallbackName = chat.participants.length > 0 ? (member?.name ?? "") : name || chat.name;
  const senderName = optionalString(body, "sender_name") ?? fallbackName;
  const fullText = mediaType === "" ? text : `[${mediaType}]${text === "" ? "" : ` ${text}`}`;
  const message = receiveMessage(store, chat, {
    text: fullText,
    senderJid,
    senderName,
    replyTo: optionalString(body, "reply_to_id") ?? "",
    mediaUrl: mediaAfter === undefined ? undefined : "",
  });
  if (mediaAfter !== undefined) {
    const url = taggedMediaUrl(device.jid, message.message_id, fullText);
    later(store, mediaAfter, () => (message.media_url = url));
  }
  return jsonReply(200, {
    message: { ...messageView(message), device_jid: device.jid },
    chat: chatView(chat),
  });
}

// Ticks of our messages: {device_jid, chat_jid, message_ids, status}.
function receipt(ctx) {
  const body = controlBody(ctx);
  const device = deviceFrom(ctx, body);
  const chat = chatAt(ctx.store.inbox, device.jid, requiredText(body, "chat_jid"));
  if (!chat) throw new HttpError(404, "no such chat");
  const ids = body.message_ids;
  if (!Array.isArray(ids) || ids.some((id) => typeof id !== "string")) {
    throw new HttpError(400, "message_ids must be a list of strings");
  }
  const status = requiredText(body, "status");
  if (!["delivered", "read", "failed"].includes(status)) {
    throw new HttpError(400, "status must be delivered, read or failed");
  }
  const found = applyReceipt(ctx.store, chat, ids, status, { always: true });
  return jsonReply(200, { ok: true, found });
}

function sent(ctx, device, frame, options) {
  return jsonReply(200, { ok: true, sent: publishToDevice(ctx.store, device.jid, frame, options) });
}

// {device_jid, jid, online, last_seen?}
function presence(ctx) {
  const body = controlBody(ctx);
  const device = deviceFrom(ctx, body);
  return sent(ctx, device, {
    kind: "presence",
    presence: {
      device_jid: device.jid,
      jid: requiredText(body, "jid"),
      online: optionalBoolean(body, "online") ?? false,
      last_seen: body.last_seen === null ? null : (optionalString(body, "last_seen") ?? null),
    },
  });
}

// {device_jid, chat_jid, typing}
function typing(ctx) {
  const body = controlBody(ctx);
  const device = deviceFrom(ctx, body);
  return sent(ctx, device, {
    kind: "typing",
    typing: {
      device_jid: device.jid,
      chat_jid: requiredText(body, "chat_jid"),
      typing: optionalBoolean(body, "typing") ?? true,
    },
  });
}

// A colleague looks at a chat: {device_jid, chat_jid, user_id, typing?, leaving?};
// everyone but that user hears of it.
function viewer(ctx) {
  const body = controlBody(ctx);
  const device = deviceFrom(ctx, body);
  const user = userById(ctx.store.db, requiredInteger(body, "user_id", { min: 1 }));
  if (!user) throw new HttpError(404, "no such user");
  const frame = {
    kind: "viewer",
    viewer: {
      device_jid: device.jid,
      chat_jid: requiredText(body, "chat_jid"),
      user_id: String(user.id),
      name: user.full_name,
      typing: optionalBoolean(body, "typing") ?? false,
      leaving: optionalBoolean(body, "leaving") ?? false,
    },
  };
  return sent(ctx, device, frame, { except: user.id });
}

// The phone connects or drops: {device_jid, connected, reason?}; sending follows it.
function deviceState(ctx) {
  const body = controlBody(ctx);
  const device = deviceFrom(ctx, body);
  const connected = optionalBoolean(body, "connected");
  if (connected === undefined) throw new HttpError(400, "connected is required");
  const reason = optionalString(body, "reason") ?? (connected ? "" : "other");
  if (!REASONS.includes(reason)) throw new HttpError(400, `reason must be one of ${REASONS}`);
  setDeviceState(ctx.store, device, connected, reason);
  return jsonReply(200, { ok: true, device_jid: device.jid, connected });
}

function timingView(store) {
  return { ...inboxTiming(store) };
}

// {receipt_delivered_ms?, receipt_read_ms?, transfer_expiry_ms?}; null receipts never come.
function setTiming(ctx) {
  const body = controlBody(ctx);
  const timing = inboxTiming(ctx.store);
  for (const key of Object.keys(INBOX_TIMING)) {
    if (!(key in body)) continue;
    const nullable = key.startsWith("receipt_");
    timing[key] =
      nullable && body[key] === null ? null : requiredInteger(body, key, { min: 0, max: DAY });
  }
  armInbox(ctx.store);
  return jsonReply(200, timingView(ctx.store));
}

// {device_jid?, count}: the first demo number unless named.
function manyChats(ctx) {
  const body = controlBody(ctx);
  const device = deviceFrom(ctx, body, { fallback: true });
  const created = seedManyChats(ctx.store, device, requiredInteger(body, "count", BULK));
  const total = ctx.store.inbox.deviceChats.get(device.jid)?.length ?? 0;
  return jsonReply(200, { ok: true, device_jid: device.jid, created, total });
}

// {device_jid?, chat_jid?, count}
function longThread(ctx) {
  const body = controlBody(ctx);
  const device = deviceFrom(ctx, body, { fallback: true });
  const count = requiredInteger(body, "count", BULK);
  const { chat, total } = seedLongThread(
    ctx.store,
    device,
    optionalString(body, "chat_jid") ?? "",
    count,
  );
  return jsonReply(200, {
    ok: true,
    device_jid: device.jid,
    chat_jid: chat.chat_jid,
    added: count,
    total,
  });
}

export function inboxControlRoutes(router) {
  router.post("/__control/inbox/incoming", incoming);
  router.post("/__control/inbox/receipt", receipt);
  router.post("/__control/inbox/presence", presence);
  router.post("/__control/inbox/typing", typing);
  router.post("/__control/inbox/viewer", viewer);
  router.post("/__control/inbox/device", deviceState);
  router.get("/__control/inbox/timing", (ctx) => jsonReply(200, timingView(ctx.store)));
  router.post("/__control/inbox/timing", setTiming);
  router.post("/__control/inbox/chats", manyChats);
  router.post("/__control/inbox/thread", longThread);
}
