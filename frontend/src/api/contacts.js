// The organisation's contact book: pages, tags, saving, groups, sync and export.
import { callApi, callPage, saveFrom } from "./call.js";
import { seg } from "./id.js";

/**
 * @param {{page?: number, per_page?: number, search?: string, tag?: string}} query
 * @returns {Promise<import("./types.js").Page<import("./types.js").Contact>>}
 */
export function contactsPage(query) {
  return callPage("/api/org/contacts", query);
}

/** @returns {Promise<string[]>} */
export async function contactTags() {
  return (await callApi("GET", "/api/org/contacts/tags")) ?? [];
}

/** @param {object} record */
export function saveContactRecord(record) {
  return callApi("PUT", "/api/org/contacts", { body: record });
}

/** @param {string | number} id */
export function deleteContact(id) {
  return callApi("DELETE", `/api/org/contacts/${seg(id)}`);
}

/** @param {{phones: string[], add?: string[], remove?: string[]}} change */
export function changeContactGroups(change) {
  return callApi("POST", "/api/org/contacts/groups", { body: change });
}

/** Asks the service to read the numbers' phone books again. */
export function syncContacts() {
  return callApi("POST", "/api/wa/contacts/sync");
}

/**
 * Saves the filtered contacts as a CSV file the user picks; false when they cancel.
 * @param {{search?: string, tag?: string}} filter
 * @param {string} fileName
 */
export function exportContacts(filter, fileName) {
  return saveFrom("/api/org/contacts/export", filter, fileName);
}
