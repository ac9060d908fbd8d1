// When a live event raises a desktop notification, and its words.
import { chatName, phoneFromJid } from "../../format/jid.js";
import { stripMediaPrefix } from "../../format/text.js";
import { isMine } from "./chatTabs.js";

/**
 * Whether a new message in `chat` (null when the chat is not loaded) may notify under the
 * preferences: never with notifications off; always with scope "all"; with scope "mine"
 * only for chats nobody holds or that are (being handed) to the user.
 */
export function notifyAllowed(prefs, chat, userId) {
  if (!prefs.notify) return false;
  if (prefs.scope !== "mine") return true;
  if (!chat || !chat.assignee_id) return true;
  return isMine(chat, userId);
}

/** Title and body of a new message's notification. */
export function messageNotice({ message, chatName: frameName = "", chat = null }) {
  const title = frameName || (chat ? chatName(chat) : "") || phoneFromJid(message.chat_jid);
  const text = stripMediaPrefix(message.text ?? "") || "Pesan baru";
  const unread = chat ? Number(chat.unread_count) || 0 : 1;
  return { title, body: unread <= 1 ? text : `${unread} pesan baru · ${text}` };
}

const DEVICE_DOWN = Object.freeze({
  logged_out: "Keluar dari WhatsApp, perlu pairing ulang",
  stream_replaced: "Dipakai di tempat lain",
  banned: "Diblokir WhatsApp",
});

/** The notification for a number that lost WhatsApp for good, or null for other reasons. */
export function deviceNotice(state, device) {
  const body = DEVICE_DOWN[state?.reason];
  if (!body) return null;
  const name = device?.name || device?.push_name || phoneFromJid(device?.jid ?? state.device_jid);
  return { title: `Nomor ${name} terputus`, body };
}
