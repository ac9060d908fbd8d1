// Auto-reply rules, flows, their statistics, the simulator and flow media.
import { buildUrl, callApi, callForm } from "./call.js";
import { seg } from "./id.js";

export async function autoReplies() {
  return (await callApi("GET", "/api/org/auto-replies")) ?? [];
}

/**
 * A rule: changed when it has an id, else made.
 * @param {string | number | null | undefined} id
 * @param {object} body
 */
export function saveAutoReply(id, body) {
  if (id !== null && id !== undefined)
    return callApi("PATCH", `/api/org/auto-replies/${seg(id)}`, { body });
  return callApi("POST", "/api/org/auto-replies", { body });
}

/** @param {string | number} id */
export function deleteAutoReply(id) {
  return callApi("DELETE", `/api/org/auto-replies/${seg(id)}`);
}

/** @param {string} text @returns {Promise<{samples?: string[]} | null>} */
export function previewAutoReply(text) {
  return callApi("POST", "/api/org/auto-replies/preview", { body: { text } });
}

export async function flows() {
  return (await callApi("GET", "/api/org/flows")) ?? [];
}

/**
 * A flow: replaced when it has an id, else made.
 * @param {string | number | null | undefined} id
 * @param {object} body
 */
export function saveFlow(id, body) {
  if (id) return callApi("PUT", `/api/org/flows/${seg(id)}`, { body });
  return callApi("POST", "/api/org/flows", { body });
}

/** @param {string | number} id */
export function duplicateFlow(id) {
  return callApi("POST", `/api/org/flows/${seg(id)}/duplicate`);
}

/** @param {string | number} id */
export function deleteFlow(id) {
  return callApi("DELETE", `/api/org/flows/${seg(id)}`);
}

/** The chats inside a flow now. @param {string | number} id */
export function flowLive(id) {
  return callApi("GET", `/api/org/flows/${seg(id)}/live`);
}

/** @param {string | number} id @param {string} range */
export function flowStats(id, range) {
  return callApi("GET", `/api/org/flows/${seg(id)}/stats`, { query: { range } });
}

/** One turn of the flow simulator. @param {object} body */
export function simulateFlow(body) {
  return callApi("POST", "/api/org/flows/simulate", { body });
}

/** Uploads a local file for a flow step. @param {string} path */
export function uploadFlowMedia(path) {
  return callForm("POST", "/api/org/flow-media", {}, { file: path });
}

/** @param {{key: string, name?: string, mime?: string}} media */
export const flowMediaUrl = (media) =>
  buildUrl("/api/org/flow-media", { key: media.key, name: media.name, mime: media.mime });

/** The customer-service settings (SLA, business hours). */
export function csSettings() {
  return callApi("GET", "/api/org/cs-settings");
}
