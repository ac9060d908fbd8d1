// API keys and inbound hooks of the organisation.
import { callApi } from "./call.js";

export async function apiKeys() {
  return (await callApi("GET", "/api/org/api-keys")) ?? [];
}

/** @param {object} body */
export function createApiKey(body) {
  return callApi("POST", "/api/org/api-keys", { body });
}

/** @param {string | number} id */
export function regenerateApiSecret(id) {
  return callApi("POST", `/api/org/api-keys/${id}/regenerate-secret`);
}

/** @param {string | number} id */
export function deleteApiKey(id) {
  return callApi("DELETE", `/api/org/api-keys/${id}`);
}

export async function inboundHooks() {
  return (await callApi("GET", "/api/org/inbound-hooks")) ?? [];
}

/**
 * A hook: changed when the id is given, else made.
 * @param {string | number | undefined} id
 * @param {object} fields
 */
export function saveInboundHook(id, fields) {
  if (id) return callApi("PUT", `/api/org/inbound-hooks/${id}`, { body: fields });
  return callApi("POST", "/api/org/inbound-hooks", { body: fields });
}

/** @param {string | number} id */
export function rotateInboundHook(id) {
  return callApi("POST", `/api/org/inbound-hooks/${id}/rotate`);
}

/** @param {string | number} id */
export function deleteInboundHook(id) {
  return callApi("DELETE", `/api/org/inbound-hooks/${id}`);
}

/** @param {object} body */
export function previewInboundHook(body) {
  return callApi("POST", "/api/org/inbound-hooks/preview", { body });
}
