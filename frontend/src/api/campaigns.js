// Broadcasts and stories of the organisation.
import { buildUrl, callApi, callForm, saveFrom } from "./call.js";
import { seg } from "./id.js";

export async function broadcasts() {
  return (await callApi("GET", "/api/org/broadcasts")) ?? [];
}

/** @param {string | number} id */
export function broadcast(id) {
  return callApi("GET", `/api/org/broadcasts/${id}`);
}

/**
 * @param {string | number} id
 * @param {"pause" | "resume" | "cancel" | "retry" | "delete"} action
 */
export function broadcastAction(id, action) {
  if (action === "delete") return callApi("DELETE", `/api/org/broadcasts/${id}`);
  return callApi("POST", `/api/org/broadcasts/${id}/${action}`);
}

/** @param {string | number} id */
export const broadcastMediaUrl = (id) => buildUrl(`/api/org/broadcasts/${id}/media`);

/**
 * Saves a broadcast's attachment where the user picks; false when they cancel.
 * @param {string | number} id
 * @param {string} fileName
 */
export function saveBroadcastMedia(id, fileName) {
  return saveFrom(`/api/org/broadcasts/${id}/media`, {}, fileName);
}

/** @param {object} body */
export function previewBroadcast(body) {
  return callApi("POST", "/api/org/broadcasts/preview", { body });
}

/**
 * A new broadcast: JSON, or a multipart form carrying the request and its file.
 * @param {object} request
 * @param {string} [file] a local path
 */
export function createBroadcast(request, file) {
  if (file)
    return callForm("POST", "/api/org/broadcasts", { payload: JSON.stringify(request) }, { file });
  return callApi("POST", "/api/org/broadcasts", { body: request });
}

/** @returns {Promise<{stories?: object[], backgrounds?: string[]} | null>} */
export function stories() {
  return callApi("GET", "/api/org/stories");
}

/**
 * @param {object} request
 * @param {string} [file] a local path
 */
export function createStory(request, file) {
  if (file)
    return callForm("POST", "/api/org/stories", { payload: JSON.stringify(request) }, { file });
  return callApi("POST", "/api/org/stories", { body: request });
}

/**
 * @param {string | number} id
 * @param {"cancel" | "delete"} action
 */
export function storyAction(id, action) {
  if (action === "cancel") return callApi("POST", `/api/org/stories/${id}/cancel`);
  return callApi("DELETE", `/api/org/stories/${id}`);
}

/** @param {string | number} id */
export async function storyViews(id) {
  return (await callApi("GET", `/api/org/stories/${id}/views`)) ?? [];
}

/** @param {string | number} id */
export const storyMediaUrl = (id) => buildUrl(`/api/org/stories/${id}/media`);
