// Helpers over the host's generic call bridge (Call, CallForm, SaveFrom). The host allows
// only service paths under "/api/" outside "/api/auth/" and rejects anything else.

import { host } from "../host.js";

/** @typedef {Record<string, unknown>} Query */

/**
 * A new text map from a query: null, undefined and "" are left out, booleans become
 * "1"/"0", everything else its text form.
 * @param {Query | null} [query]
 * @returns {Record<string, string>}
 */
export function cleanQuery(query = {}) {
  /** @type {Record<string, string>} */
  const out = {};
  for (const [key, value] of Object.entries(query ?? {})) {
    if (value === null || value === undefined || value === "") continue;
    if (value === true) out[key] = "1";
    else if (value === false) out[key] = "0";
    else out[key] = String(value);
  }
  return out;
}

/**
 * Calls a service path; resolves to the answer's data, or null when it has none.
 * @param {"GET" | "POST" | "PUT" | "PATCH" | "DELETE"} method
 * @param {string} path
 * @param {{query?: Query, body?: unknown}} [options]
 * @returns {Promise<any>}
 */
export async function callApi(method, path, { query, body } = {}) {
  const bodyText = body === null || body === undefined ? "" : JSON.stringify(body);
  const page = await host.Call(method, path, cleanQuery(query), bodyText);
  return page?.data ?? null;
}

/**
 * GETs one page of a paged list: data (an empty list when absent) and meta (or null).
 * @param {string} path
 * @param {Query} [query]
 * @returns {Promise<{data: any[], meta: any}>}
 */
export async function callPage(path, query) {
  const page = await host.Call("GET", path, cleanQuery(query), "");
  return { data: page?.data ?? [], meta: page?.meta ?? null };
}

/**
 * Sends a multipart form; files maps field names to local paths. Resolves to data or null.
 * @param {"POST" | "PUT"} method
 * @param {string} path
 * @param {Query} [fields]
 * @param {Record<string, string>} [files]
 * @returns {Promise<any>}
 */
export async function callForm(method, path, fields = {}, files = {}) {
  const page = await host.CallForm(method, path, cleanQuery(fields), files ?? {});
  return page?.data ?? null;
}

/**
 * Downloads a service path into a file the user picks; false when they cancel.
 * @param {string} path
 * @param {Query} query
 * @param {string} fileName
 */
export function saveFrom(path, query, fileName) {
  return host.SaveFrom(path, cleanQuery(query), fileName);
}

/**
 * The path with the cleaned query form-encoded after "?", or the path alone.
 * @param {string} path
 * @param {Query} [query]
 */
export function buildUrl(path, query) {
  const search = new URLSearchParams(cleanQuery(query)).toString();
  return search ? `${path}?${search}` : path;
}
