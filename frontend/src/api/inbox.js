// Service calls of the inbox that go through the generic bridge (the rest are host methods).
import { callApi } from "./call.js";

/**
 * A page of a number's chats (200 a page), from `offset`.
 * @param {{device_jid: string, offset?: number, status?: string, assignee?: string}} query
 * @returns {Promise<import("./types.js").Chat[]>}
 */
export async function chatsPage(query) {
  return (await callApi("GET", "/api/wa/chats", { query })) ?? [];
}

/** @param {string} deviceJid @param {string} chatJid */
export async function participants(deviceJid, chatJid) {
  return (
    (await callApi("GET", "/api/wa/chats/participants", {
      query: { device_jid: deviceJid, chat_jid: chatJid },
    })) ?? []
  );
}

/** Asks the phone for a chat's history again. @param {string} deviceJid @param {string} chatJid */
export function requestHistory(deviceJid, chatJid) {
  return callApi("POST", "/api/wa/chats/history", {
    body: { device_jid: deviceJid, chat_jid: chatJid },
  });
}
