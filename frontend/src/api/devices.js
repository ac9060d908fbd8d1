// The organisation's WhatsApp numbers ("devices"): listing, pairing, signing out, relays.
import { callApi } from "./call.js";
import { seg } from "./id.js";

/** @typedef {import("./types.js").Device} Device */

/** @returns {Promise<Device[]>} */
export async function fetchDevices() {
  return (await callApi("GET", "/api/wa/devices")) ?? [];
}

/** Starts pairing a new number. @returns {Promise<{qr?: string} | null>} */
export function pairDevice() {
  return callApi("POST", "/api/wa/devices");
}

/** @param {string} jid */
export function removeDevice(jid) {
  return callApi("DELETE", `/api/wa/devices/${seg(jid)}`);
}

/**
 * @param {string} jid
 * @param {{id: string, label: string}[]} relays
 */
export function setDeviceRelays(jid, relays) {
  return callApi("PATCH", "/api/wa/devices", { body: { device_jid: jid, relays } });
}
