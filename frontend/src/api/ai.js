// The AI assistant: settings, per-number settings, knowledge, the playground and its replies.
import { callApi, callForm } from "./call.js";

export function aiSettings() {
  return callApi("GET", "/api/org/ai/settings");
}

/** @param {object} settings */
export function saveAiSettings(settings) {
  return callApi("PUT", "/api/org/ai/settings", { body: settings });
}

/** @param {object} set */
export function saveAiDeviceSettings(set) {
  return callApi("PUT", "/api/org/ai/device-settings", { body: set });
}

/** @param {"faq" | "pdf"} kind */
export function aiKnowledge(kind) {
  return callApi("GET", "/api/org/ai/knowledge", { query: { kind } });
}

/** @param {string | number} id */
export function deleteAiKnowledge(id) {
  return callApi("DELETE", `/api/org/ai/knowledge/${id}`);
}

/**
 * A question and its answer: changed when the id is given, else made.
 * @param {string | number | undefined} id
 * @param {object} faq
 */
export function saveFaq(id, faq) {
  if (id) return callApi("PUT", `/api/org/ai/faqs/${id}`, { body: faq });
  return callApi("POST", "/api/org/ai/faqs", { body: faq });
}

/** @param {string} deviceJid @param {string} path a local PDF */
export function uploadAiDocument(deviceJid, path) {
  return callForm("POST", "/api/org/ai/documents", { device_jid: deviceJid }, { file: path });
}

/** @param {object} body */
export function aiPlayground(body) {
  return callApi("POST", "/api/org/ai/playground", { body });
}

/** A page of the assistant's replies, older than `before`. @param {string} [before] */
export async function aiReplies(before) {
  return (await callApi("GET", "/api/org/ai/replies", { query: { before } })) ?? [];
}
