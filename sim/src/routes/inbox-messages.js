import { HttpError, ok } from "../http/envelope.js";
import { userPart } from "../seed/inbox-threads.js";
import { chatKey, chatsOfDevice } from "../store/chats.js";
import {
  MANAGE,
  READ,
  REPLY,
  assertMayReply,
  bodyOf,
  booleanField,
  chatRef,
  chatSource,
  deviceOf,
  findChat,
  invalid,
  orgDeviceJids,
  queryText,
  textField,
} from "./inbox-common.js";
import { replyAs, startChat } from "./inbox-events.js";
import { hitView, messageView } from "./inbox-views.js";

// Messages of a chat (paged, or around one message), search, stars and sending.
export const MESSAGE_PAGE_SIZE = 50;
export const SEARCH_LIMIT = 40;
const AROUND_NEWER = 24;
const AROUND_OLDER = 25;
const MAX_TEXT = 4096;
const NOT_CONNECTED = "Nomor WhatsApp ini sedang tidak terhubung, pesan tidak bisa dikirim";

function newestFirst(list) {
  return list.reverse().map(messageView);
}

// How many messages of the thread (ordered by send time, then arrival) come
// before the cursor (`at`, `seq`): a binary search, so paging stays cheap in
// long threads.
function countOlder(thread, at, seq) {
  let low = 0;
  let high = thread.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    const m = thread[mid];
    if (m.at < at || (m.at === at && m.seq < seq)) low = mid + 1;
    else high = mid;
  }
  return low;
}

function listMessages(ctx) {
  const { device, chatJid } = chatRef(ctx, chatSource(ctx));
  const thread = ctx.store.inbox.messages.get(chatKey(device.jid, chatJid)) ?? [];

  const around = queryText(ctx, "around");
  if (around !== "") {
    const index = thread.findLastIndex((m) => m.message_id === around);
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
  let seq = -Infinity;
  if (beforeId !== "") {
    const first = countOlder(thread, at, -Infinity);
    const end = countOlder(thread, at, Infinity);
    const anchor = thread.slice(first, end).find((m) => m.id === beforeId);
    if (anchor) seq = anchor.seq;
  }
  const end = countOlder(thread, at, seq);
  return ok(newestFirst(thread.slice(Math.max(0, end - MESSAGE_PAGE_SIZE), end)));
}

// The number's messages that pass `keep`, newest first.
function deviceMessages(ctx, deviceJid, keep) {
  const inbox = ctx.store.inbox;
  const found = [];
  for (const chat of chatsOfDevice(inbox, deviceJid)) {
    const thread = inbox.messages.get(chatKey(deviceJid, chat.chat_jid)) ?? [];
    for (const message of thread) if (keep(message)) found.push(message);
  }
  return found.sort((a, b) => b.at - a.at || b.seq - a.seq);
}

function search(ctx) {
  const device = deviceOf(ctx, queryText(ctx, "device_jid"));
  const q = queryText(ctx, "q").trim().toLowerCase();
  if (q === "") return ok([]);
  const hits = deviceMessages(ctx, device.jid, (m) => m.text.toLowerCase().includes(q));
  return ok(hits.slice(0, SEARCH_LIMIT).map(hitView));
}

function starred(ctx) {
  const device = deviceOf(ctx, queryText(ctx, "device_jid"));
  return ok(deviceMessages(ctx, device.jid, (m) => m.starred).map(hitView));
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

// The chat to answer: its row, or a new one for a first message to a number.
// Refused when the number is offline or the chat is held by someone else.
export function chatToAnswer(ctx, device, chatJid) {
  if (!device.connected) throw new HttpError(409, NOT_CONNECTED);
  const found = findChat(ctx, device.jid, chatJid);
  if (found) {
    assertMayReply(ctx, device, found);
    return found;
  }
  if (!/^\d{6,15}@s\.whatsapp\.net$/.test(chatJid) && !chatJid.endsWith("@g.us")) {
    throw invalid("chat_jid", "Nomor tujuan tidak valid.");
  }
  return startChat(ctx.store, device, chatJid);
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
  const chat = chatToAnswer(ctx, device, chatJid);
  const mentions = [...new Set(jids.map((j) => `@${userPart(j)}`))].filter((m) => text.includes(m));
  const message = replyAs(ctx.store, ctx.user, chat, { text, replyTo, mentions });
  return ok({ message_id: message.message_id });
}

export function inboxMessageRoutes({ http: router }) {
  router.get("/api/wa/chats/messages", listMessages, { permission: READ });
  router.get("/api/wa/chats/search", search, { permission: READ });
  router.get("/api/wa/chats/starred", starred, { permission: READ });
  router.patch("/api/wa/messages/star", star, { permission: MANAGE });
  router.post("/api/wa/messages", send, { permission: REPLY });
}
