// The organisation's WhatsApp numbers, one list for every screen: the inbox fills it when it
// chooses an organisation, the management screens when they load, and the shell's number
// picker reads it with the inbox's chosen number. An answer for another organisation, or
// one overtaken by a newer load, is dropped.
import { reactive, watch } from "vue";
import { fetchDevices } from "../api/devices.js";
import { newestOnly } from "../composables/useOrgResource.js";
import { orgStore } from "./org.js";

/** @type {{list: import("../api/types.js").Device[], jid: string}} */
export const devicesStore = reactive({ list: [], jid: "" });

const newest = newestOnly();

// Another organisation's numbers never show.
watch(
  () => orgStore.id,
  () => {
    newest.drop();
    devicesStore.list = [];
  },
);

/** Sets the list (the inbox's answer), dropping any load still on its way. */
export function setDevices(list) {
  newest.drop();
  devicesStore.list = list ?? [];
}

/** The inbox's chosen number ("" none). @param {string} jid */
export function setChosenDevice(jid) {
  devicesStore.jid = jid ?? "";
}

/**
 * Loads the list again; resolves to it (what is shown when a newer load overtook this one).
 * A failure rejects and keeps the list.
 */
export async function loadDevices() {
  const still = newest.begin();
  const org = orgStore.id;
  const list = await fetchDevices();
  if (still() && org === orgStore.id) devicesStore.list = list;
  return list;
}

/** The list, or an empty one when it cannot be had (a filter's choices). */
export function listDevices() {
  return loadDevices().catch(() => []);
}
