// How live messages and changed chat records land in the loaded list. Rows are changed in
// place, so the open pane and the list keep showing the same record.
import { chatFits } from "./chatTabs.js";

/** A chat the service may have no row for yet, made up to open it. */
export function makeTempChat(deviceJid, chatJid, name = "") {
  return {
    id: "",
    device_jid: deviceJid,
    chat_jid: chatJid,
    name: name ?? "",
    avatar: "",
    status: "open",
    labels: [],
    unread_count: 0,
    assignee_id: "",
    transfer_to: "",
    pinned_at: null,
    last_text: "",
    last_message_at: "",
    last_from_me: false,
    waiting_since: null,
  };
}

function isNewer(sentAt, lastAt, strictly) {
  const at = Date.parse(sentAt);
  const last = Date.parse(lastAt);
  if (Number.isNaN(at) || Number.isNaN(last)) return true;
  return strictly ? at > last : at >= last;
}

function findRow(chats) {
  return (jid) => chats.find((c) => c.chat_jid === jid);
}

function removeRow(chats, chat) {
  const at = chats.indexOf(chat);
  if (at >= 0) chats.splice(at, 1);
}

/**
 * Puts a new message of the current number into the list (`again`: once more, on top of a
 * reload's answer). `chats` and its rows are changed
 * in place. Returns what else to do: `markRead` (the open chat took it while the window
 * has focus), `reload` (its chat is not loaded), `alert` (an incoming message the user is
 * not looking at), and `chat`, the message's chat record (also when it left the list).
 * `rowOf` finds a listed chat by JID (a lookup table spares a walk through every row).
 */
export function applyMessage({
  chats,
  message,
  tab,
  openJid,
  focused,
  rowOf = findRow(chats),
  again = false,
}) {
  const chat = rowOf(message.chat_jid) ?? null;
  const isOpen = message.chat_jid === openJid;
  const incoming = !message.from_me;
  const plan = { chat, markRead: false, reload: false, alert: incoming && (!focused || !isOpen) };
  if (!chat) {
    plan.reload = tab !== "resolved";
    return plan;
  }
  // A message older than the row's last one neither moves the preview back nor counts; one
  // applied `again` (after a reload's answer) counts only when the answer predates it.
  if (!isNewer(message.sent_at, chat.last_message_at, again)) {
    plan.alert = false;
    return plan;
  }
  chat.last_text = message.text ?? "";
  chat.last_message_at = message.sent_at ?? chat.last_message_at;
  chat.last_from_me = Boolean(message.from_me);
  if (!incoming) return plan;
  if (chat.status === "resolved") {
    chat.status = "open";
    if (tab === "resolved" && !isOpen) removeRow(chats, chat);
  }
  if (isOpen && focused) plan.markRead = true;
  else chat.unread_count = (Number(chat.unread_count) || 0) + 1;
  return plan;
}

/**
 * Merges a changed chat record (from a frame or a chat action) into the list for the view
 * `{ tab, label, userId }`. A chat that no longer fits leaves the list unless it is open;
 * the open one (`openChat`, a listed row or a temporary chat) is updated where it is.
 * Returns true when the chat is not loaded and the list should be reloaded.
 */
export function applyChatChange({ chats, chat, view, openChat, rowOf = findRow(chats) }) {
  const row = rowOf(chat.chat_jid) ?? null;
  const open = openChat && openChat.chat_jid === chat.chat_jid ? openChat : null;
  if (!chatFits(chat, view)) {
    if (open) Object.assign(open, chat);
    else if (row) removeRow(chats, row);
    return false;
  }
  if (row) {
    Object.assign(row, chat);
    return false;
  }
  if (open) Object.assign(open, chat);
  return true;
}
