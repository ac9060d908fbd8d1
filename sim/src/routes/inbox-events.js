import { assignNote } from "../seed/inbox.js";
import { makeMessage } from "../seed/inbox-threads.js";
import { addChat, blankChat, chatAt, markReadBy, threadOf } from "../store/chats.js";
import { deviceByJid, deviceReaders } from "../store/queries.js";
import { feedSockets } from "./feeds-sockets.js";
import { inboxTiming, later } from "./inbox-clock.js";
import { chatView, messageView, noteView } from "./inbox-views.js";

// What happens in the inbox, whoever causes it (a request, the control API, the
// clock, the demo): the change to the data and the live frames that announce it
// to the users who can read the number's chats, on every socket they have open.
const STATUS_RANK = { "": 1, delivered: 2, read: 3 };

// Ids of the users who can read the chats of the number.
export function deviceAudience(store, deviceJid) {
  const device = deviceByJid(store.db, deviceJid);
  return device ? deviceReaders(store.db, device) : new Set();
}

// One frame to everyone who can read the number's chats, but `except` (a user id).
export function publishToDevice(store, deviceJid, frame, { except } = {}) {
  const users = deviceAudience(store, deviceJid);
  if (except !== undefined) users.delete(except);
  return feedSockets(store).publish("chat", () => frame, users);
}

// A chat frame to everyone who can read the number's chats, or to the one user
// `only`; each user gets their own unread count.
export function publishChat(store, chat, { only } = {}) {
  const readers = deviceAudience(store, chat.device_jid);
  const users = only === undefined ? readers : new Set(readers.has(only) ? [only] : []);
  return feedSockets(store).publish(
    "chat",
    (userId) => ({ kind: "chat", chat: chatView(chat, String(userId)) }),
    users,
  );
}

export function publishNote(store, note, deleted) {
  return publishToDevice(store, note.device_jid, {
    kind: "note",
    note: { ...noteView(note), device_jid: note.device_jid, chat_jid: note.chat_jid },
    deleted,
  });
}

export function recordNote(store, note) {
  store.inbox.notes.push(note);
  publishNote(store, note, false);
  return note;
}

// The chat row for a conversation the service has not seen yet.
export function startChat(store, device, chatJid, name = "") {
  const inbox = store.inbox;
  const entry = (inbox.phoneBook[device.jid] ?? []).find((e) => e.jid === chatJid);
  const known = entry ? entry.name || entry.push_name || entry.business_name : "";
  return addChat(
    inbox,
    blankChat({
      id: inbox.rng.uuid(),
      org_id: device.org_id,
      device_jid: device.jid,
      chat_jid: chatJid,
      name: known || name,
    }),
  );
}

// Appends a message to the thread and moves the chat's preview to it.
function appendToChat(store, chat, fields) {
  const inbox = store.inbox;
  const message = makeMessage(inbox, {
    device_jid: chat.device_jid,
    chat_jid: chat.chat_jid,
    at: Date.now(),
    ...fields,
  });
  threadOf(inbox, chat.device_jid, chat.chat_jid).push(message);
  chat.last_text = message.text;
  chat.last_message_at = message.sent_at;
  chat.last_from_me = message.from_me;
  return message;
}

function messageFrame(chat, message, chatName) {
  return {
    kind: "message",
    chat_name: chatName,
    message: { ...messageView(message), device_jid: chat.device_jid },
  };
}

// A message of ours goes out: stored, announced, and later delivered to and
// read by the customer. The caller announces the chat.
export function postOwnMessage(
  store,
  chat,
  { text, senderName, replyTo = "", mentions = [], mediaUrl },
) {
  const message = appendToChat(store, chat, {
    from_me: true,
    text,
    status: "",
    sent_by_name: senderName,
    reply_to_id: replyTo,
    mentions,
    media_url: mediaUrl,
  });
  chat.waiting_since = null;
  chat.status = "open";
  publishToDevice(store, chat.device_jid, messageFrame(chat, message, chat.name));
  scheduleReceipts(store, chat, message);
  return message;
}

// A user answers: their message goes out, the chat counts as read for them,
// and an unassigned chat becomes theirs.
export function replyAs(store, user, chat, fields) {
  const message = postOwnMessage(store, chat, { ...fields, senderName: user.full_name });
  markReadBy(chat, String(user.id));
  if (chat.assignee_id === "") {
    chat.assignee_id = String(user.id);
    recordNote(
      store,
      assignNote(store.inbox, chat, { via: "reply", user, assignee: user, at: message.at }),
    );
  }
  publishChat(store, chat);
  return message;
}

// The customer (or a group member) writes: unread for everyone, waiting from the
// first unanswered message on, and a resolved chat opens again.
export function receiveMessage(
  store,
  chat,
  { text, senderJid = "", senderName = "", replyTo = "", mentions = [], mediaUrl },
) {
  const message = appendToChat(store, chat, {
    from_me: false,
    text,
    status: "",
    sender_jid: senderJid,
    sender_name: senderName,
    reply_to_id: replyTo,
    mentions,
    media_url: mediaUrl,
  });
  chat.incoming += 1;
  chat.waiting_since ??= message.sent_at;
  if (chat.status === "resolved") chat.status = "open";
  publishToDevice(store, chat.device_jid, messageFrame(chat, message, chat.name || senderName));
  publishChat(store, chat);
  return message;
}

function scheduleReceipts(store, chat, message) {
  const inbox = store.inbox;
  const timing = inboxTiming(store);
  for (const [status, ms] of [
    ["delivered", timing.receipt_delivered_ms],
    ["read", timing.receipt_read_ms],
  ]) {
    if (ms === null) continue;
    later(store, ms, () => {
      if (store.inbox === inbox) applyReceipt(store, chat, [message.message_id], status);
    });
  }
}

// Moves our messages' ticks forward (never back; "failed" always applies) and
// sends a receipt frame for the ones that changed, or for all with `always`.
// Resolves to the message ids that were found.
export function applyReceipt(store, chat, messageIds, status, { always = false } = {}) {
  const wanted = new Set(messageIds);
  const thread = store.inbox.messages.get(`${chat.device_jid}|${chat.chat_jid}`) ?? [];
  const found = [];
  const changed = [];
  for (let i = thread.length - 1; i >= 0 && found.length < wanted.size; i -= 1) {
    const message = thread[i];
    if (!message.from_me || !wanted.has(message.message_id)) continue;
    found.push(message.message_id);
    const forward = (STATUS_RANK[status] ?? 0) > (STATUS_RANK[message.status] ?? 0);
    if (status === "failed" || forward) {
      message.status = status;
      changed.push(message.message_id);
    }
  }
  const ids = always ? messageIds : changed.reverse();
  if (ids.length > 0) {
    publishToDevice(store, chat.device_jid, {
      kind: "receipt",
      receipt: { device_jid: chat.device_jid, chat_jid: chat.chat_jid, message_ids: ids, status },
    });
  }
  return found;
}

export function setDeviceState(store, device, connected, reason) {
  device.connected = connected;
  publishToDevice(store, device.jid, {
    kind: "device",
    device: { device_jid: device.jid, connected, reason },
  });
}

// A notification on one user's notification feed.
export function notifyUser(store, userId, notification) {
  return feedSockets(store).publish("notifications", () => notification, new Set([userId]));
}

export function findChatOf(store, deviceJid, chatJid) {
  return chatAt(store.inbox, deviceJid, chatJid);
}
