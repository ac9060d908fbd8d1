// The organisation's internal messenger.
import { callApi } from "./call.js";

/** @returns {Promise<import("./types.js").TeamThread[]>} */
export async function teamThreads() {
  return (await callApi("GET", "/api/org/team-chat/threads")) ?? [];
}

/**
 * A page of a thread, newest first; `peer` "" is the shared thread.
 * @param {string} peer
 * @param {string | number} [before]
 */
export async function teamMessages(peer, before) {
  return (await callApi("GET", "/api/org/team-chat/messages", { query: { peer, before } })) ?? [];
}

/** @param {string} peer */
export function markTeamRead(peer) {
  return callApi("POST", "/api/org/team-chat/read", { body: { peer } });
}

/** @param {object} message */
export function sendTeamMessage(message) {
  return callApi("POST", "/api/org/team-chat/messages", { body: message });
}
