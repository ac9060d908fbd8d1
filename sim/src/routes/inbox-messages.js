import { HttpError, ok } from "../http/envelope.js";
import { assignNote, chatKey } from "../seed/inbox.js";
import { makeMessage, userPart } from "../seed/inbox-threads.js";
import {
  MANAGE,
  READ,
  REPLY,
  bodyOf,
  booleanField,
  chatRef,
  chatSource,
  deviceOf,
  findChat,
  invalid,
  orgDeviceJids,
  publish,
  queryText,
  textField,
  threadOf,
} from "./inbox-common.js";
import { chatView, hitView, messageView, noteView } from "./inbox-views.js";

// Messages of a chat (paged, or around one message), search, stars and sending.
export const MESSAGE_PAGE_SIZE = 50;
export const SEARCH_LIMIT = 40;
const AROUND_NEWER = 24;
const AROUND_OLDER = 25;
const MAX_TEXT = 4096;

// Orders by send time, then by arrival for messages sent in the same instant.
function isOlder(message, at, seq) {
  return message.at < at || (message.at === at && message.seq < seq);
}

function newestFirst(list) {
  return list.reverse().map(messageView);
}

function listMessages(ctx) {
  const { device, chatJid } = chatRef(ctx, chatSource(ctx));
  const thread = ctx.store.inbox.messages.get(chatKey(device.jid, chatJid)) ?? [];

  const around = queryText(ctx, "around");
  if (around !== "") {
    const index = thread.findIndex((m) => m.message_id === around);
    if (index < 0) throw new HttpError(404, "Pesan tidak ditemukan");
    const from = Math.max(0, index - AROUND_OLDER);
    return ok(newestFirst(thread.slice(from, index + AROUND_NEWER + 1)));
  }

  const before = queryText(ctx, "before");
  if (before === "") return ok(newestFirst(thread.slice(-MESSAGE_PAGE_SIZE)));
  const at = Date.parse(before);
  if (Number.isNaN(at)) throw invalid("before", "Waktu before tidak valid.");
  // Without a known before_id the page starts strictly before that time.
  const beforeId = queryText(ctx, "before_id");
  const anchor = beforeId === "" ? null : thread.find((m) => m.id === beforeId);
  const seq = anchor && anchor.at === at ? anchor.seq : -Infinity;
  const older = thread.filter((m) => isOlder(m, at, seq));
  return ok(newestFirst(older.slice(-MESSAGE_PAGE_SIZE)));
}

function deviceMessages(ctx, deviceJid) {
  const prefix = `${deviceJid}|`;
  const all = [];
  for (const [key, thread] of ctx.store.inbox.messages) {
    if (key.startsWith(prefix)) all.push(...thread);
  }
  return all.sort((a, b) => b.at - a.at || b.seq - a.seq);
}

function search(ctx) {
  const device = deviceOf(ctx, queryText(ctx, "device_jid"));
  const q = queryText(ctx, "q").trim().toLowerCase();
  if (q === "") return ok([]);
  const hits = deviceMessages(ctx, device.jid).filter((m) => m.text.toLowerCase().includes(q));
  return ok(hits.slice(0, SEARCH_LIMIT).map(hitView));
}

function starred(ctx) {
  const device = deviceOf(ctx, queryText(ctx, "device_jid"));
  return ok(
    deviceMessages(ctx, device.jid)
      .filter((m) => m.starred)
      .map(hitView),
  );
}

function star(ctx) {
  const body = bodyOf(ctx);
  const id = textField(body, "id", { required: true, label: "Pesan" });
  const value = booleanField(body, "starred", { required: true });
  const devices = orgDeviceJids(ctx);
  for (const [key, thread] of ctx.store.inbox.messages) {
    if (!devices.has(key.split("|")[0])) continue;
    const message = thread.find((m) => m.id === id);
    if (message) {
      message.starred = value;
      return ok({ id, starred: value });
    }
  }
  throw new HttpError(404, "Pesan tidak ditemukan");
}

// A chat that the service has no row for yet starts with the first message.
function chatFor(ctx, device, chatJid) {
  const found = findChat(ctx, device.jid, chatJid);
  if (found) return found;
  if (!/^\d{6,15}@s\.whatsapp\.net$/.test(chatJid) && !chatJid.endsWith("@g.us")) {
    throw invalid("chat_jid", "Nomor tujuan tidak valid.");
  }
  const inbox = ctx.store.inbox;
  const entry = (inbox.phoneBook[device.jid] ?? []).find((e) => e.jid === chatJid);
  const chat = {
    id: inbox.rng.uuid(),
    org_id: device.org_id,
    device_jid: device.jid,
    chat_jid: chatJid,
    name: entry ? entry.name || entry.push_name || entry.business_name : "",
    avatar: "",
    status: "open",
    labels: [],
    unread_count: 0,
    assignee_id: "",
    transfer_to: "",
    pinned_at: null,
    last_text: "",
    last_message_at: null,
    last_from_me: false,
    waiting_since: null,
    participants: [],
  };
  inbox.chats.push(chat);
  return chat;
}

function send(ctx) {
  const body = bodyOf(ctx);
  const device = deviceOf(ctx, textField(body, "device_jid"));
  const chatJid = textField(body, "chat_jid", { required: true, label: "Chat" });
  const text = textField(body, "message", { required: true, label: "Pesan", max: MAX_TEXT });
  const replyTo = textField(body, "reply_to_id", { label: "Balasan" });
  const jids = body.mentions ?? [];
  if (!Array.isArray(jids) || jids.some((j) => typeof j !== "string")) {
    throw invalid("mentions", "Mention harus berupa daftar JID.");
  }
  if (!device.connected) {
    throw new HttpError(409, "Nomor WhatsApp ini sedang tidak terhubung, pesan tidak bisa dikirim");
  }
  const chat = chatFor(ctx, device, chatJid);
  const inbox = ctx.store.inbox;
  const mentions = [...new Set(jids.map((j) => `@${userPart(j)}`))].filter((m) => text.includes(m));
  const message = makeMessage(inbox, {
    device_jid: device.jid,
    chat_jid: chat.chat_jid,
    from_me: true,
    text,
    at: Date.now(),
    status: "",
    sent_by_name: ctx.user.full_name,
    reply_to_id: replyTo,
    mentions,
  });
  threadOf(inbox, device.jid, chat.chat_jid).push(message);

  Object.assign(chat, {
    last_text: text,
    last_message_at: message.sent_at,
    last_from_me: true,
    waiting_since: null,
    unread_count: 0,
    status: "open",
  });
  publish(ctx, {
    kind: "message",
    chat_name: chat.name,
    message: { ...messageView(message), device_jid: device.jid },
  });
  // Whoever answers an unassigned chat takes it.
  if (chat.assignee_id === "") {
    chat.assignee_id = String(ctx.user.id);
    const note = assignNote(inbox, chat, {
      via: "reply",
      user: ctx.user,
      assignee: ctx.user,
      at: message.at,
    });
    inbox.notes.push(note);
    publish(ctx, {
      kind: "note",
      note: { ...noteView(note), device_jid: device.jid, chat_jid: chat.chat_jid },
      deleted: false,
    });
  }
  publish(ctx, { kind: "chat", chat: chatView(chat) });
  return ok({ message_id: message.message_id });
}

export function inboxMessageRoutes({ http: router }) {
  router.get("/api/wa/chats/messages", listMessages, { permission: READ });
  router.get("/api/wa/chats/search", search, { permission: READ });
  router.get("/api/wa/chats/starred", starred, { permission: READ });
  router.patch("/api/wa/messages/star", star, { permission: MANAGE });
  router.post("/api/wa/messages", send, { permission: REPLY });
}
