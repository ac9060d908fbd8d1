// The chats of the shared inbox: one list, an index by number and chat JID, and
// each number's own list, so that lookups and the chat list stay cheap with
// thousands of chats.
//
// Unread counts are per user: `incoming` counts the customer's messages, a user
// has read up to their mark in `read_marks`, and `read_floor` is where everyone
// has read (a resolved chat has nothing unread for anybody).
export function chatKey(deviceJid, chatJid) {
  return `${deviceJid}|${chatJid}`;
}

export function emptyChats() {
  return { chats: [], chatIndex: new Map(), deviceChats: new Map() };
}

// A chat record with every field at its starting value, overlaid with `fields`.
export function blankChat(fields) {
  return {
    id: "",
    org_id: "",
    device_jid: "",
    chat_jid: "",
    name: "",
    avatar: "",
    status: "open",
    labels: [],
    assignee_id: "",
    transfer_to: "",
    transfer_at: 0,
    pinned_at: null,
    last_text: "",
    last_message_at: null,
    last_from_me: false,
    waiting_since: null,
    participants: [],
    incoming: 0,
    read_floor: 0,
    read_marks: new Map(),
    ...fields,
  };
}

export function addChat(inbox, chat) {
  inbox.chats.push(chat);
  inbox.chatIndex.set(chatKey(chat.device_jid, chat.chat_jid), chat);
  let list = inbox.deviceChats.get(chat.device_jid);
  if (!list) {
    list = [];
    inbox.deviceChats.set(chat.device_jid, list);
  }
  list.push(chat);
  return chat;
}

export function chatAt(inbox, deviceJid, chatJid) {
  return inbox.chatIndex.get(chatKey(deviceJid, chatJid)) ?? null;
}

export function chatsOfDevice(inbox, deviceJid) {
  return inbox.deviceChats.get(deviceJid) ?? [];
}

// How many of the customer's messages this user has not read; `userId` as text.
export function unreadFor(chat, userId) {
  const mark = userId === undefined ? 0 : (chat.read_marks.get(userId) ?? 0);
  return chat.incoming - Math.max(chat.read_floor, mark);
}

// Marks everything read for one user; true when something was unread.
export function markReadBy(chat, userId) {
  const had = unreadFor(chat, userId) > 0;
  chat.read_marks.set(userId, chat.incoming);
  return had;
}

export function clearUnread(chat) {
  chat.read_floor = chat.incoming;
}

// The chat's messages, oldest first (a live array: push to add).
export function threadOf(inbox, deviceJid, chatJid) {
  const key = chatKey(deviceJid, chatJid);
  let thread = inbox.messages.get(key);
  if (!thread) {
    thread = [];
    inbox.messages.set(key, thread);
  }
  return thread;
}
