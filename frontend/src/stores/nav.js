import { reactive } from "vue";
import { USER_SERVER } from "../config.js";

/**
 * The shown section, the latest request to open a chat (answered by the workspace) and
 * the chat open in the workspace ({device_jid, chat_jid, name} or null).
 */
export const navStore = reactive({ section: "chat", chatRequest: null, room: null });

export function goSection(key) {
  navStore.section = key;
}

let lastRequestAt = 0;

/**
 * Asks the workspace to open a chat, given by its JID or by a phone number, and shows the
 * chat section. Every request carries its own `at`, so asking twice for the same chat is
 * two changes even within one millisecond.
 */
export function openChat({ device_jid = "", phone = "", chat_jid = "", name = "" }) {
  lastRequestAt = Math.max(Date.now(), lastRequestAt + 1);
  navStore.chatRequest = {
    device_jid,
    chat_jid: chat_jid || String(phone ?? "").replace(/\D/g, "") + USER_SERVER,
    name: name ?? "",
    at: lastRequestAt,
  };
  navStore.section = "chat";
}
