// Rules of the relay pill and of the per-number relay lists in the relay dialog. A number's
// `relays` are PCs in order of preference: the first is the main PC, the rest are backups.
import { phoneFromJid } from "../format/jid.js";

export const MAX_RELAYS = 5;
export const TOO_MANY_RELAYS = "Satu nomor paling banyak 5 PC relay.";

/** Text, tooltip and tone ("off", "wait", "on") of the relay pill. */
export function relayPill({ enabled, online, id = "", label = "" }) {
  if (!enabled)
    return { text: "Relay mati", tip: "PC ini bukan relay. Klik untuk mengatur.", tone: "off" };
  const who = ` · ${label} (${id.slice(0, 8)}). Klik untuk mengatur.`;
  return online
    ? {
        text: "Relay aktif",
        tip: `PC ini membawa koneksi WhatsApp nomor yang memilihnya${who}`,
        tone: "on",
      }
    : { text: "Menyambung…", tip: `Menyambung ke server…${who}`, tone: "wait" };
}

/** This PC's place in the number's relay list, -1 when it is not there. */
export function relaySlot(device, myId) {
  if (!myId) return -1;
  return (device?.relays ?? []).findIndex((r) => r.id === myId);
}

export function deviceTitle(device) {
  return device?.name || device?.push_name || phoneFromJid(device?.jid);
}

/** "+62812… · PC utama" / "+62812… · cadangan ke-2" / "+62812…". */
export function relayLine(device, myId) {
  const phone = phoneFromJid(device?.jid);
  const slot = relaySlot(device, myId);
  if (slot === 0 && device.relays.length > 1) return `${phone} · PC utama`;
  if (slot > 0) return `${phone} · cadangan ke-${slot}`;
  return phone;
}

/** Which way the number reaches WhatsApp now, as a badge text and tone. */
export function relayBadge(device, myId) {
  if (!device?.connected) return { text: "Offline", tone: "gray" };
  const active = device.relay_active;
  if (!active) return { text: "Lewat IP server", tone: "amber" };
  if (myId && active === myId) return { text: "Lewat PC ini", tone: "green" };
  const other = (device.relays ?? []).find((r) => r.id === active);
  return { text: `Lewat ${other ? other.label : "PC lain"}`, tone: "blue" };
}

const entries = (relays) => (relays ?? []).map(({ id, label }) => ({ id, label }));

/** The list with this PC appended last, or null when the number already has the most PCs. */
export function withThisPc(relays, me) {
  const others = entries(relays).filter((r) => r.id !== me.id);
  if (others.length >= MAX_RELAYS) return null;
  return [...others, { id: me.id, label: me.label }];
}

export function withoutThisPc(relays, myId) {
  return entries(relays).filter((r) => r.id !== myId);
}

/** This PC moved to the front, the others keeping their order. */
export function thisPcFirst(relays, myId) {
  const list = entries(relays);
  const mine = list.filter((r) => r.id === myId);
  return [...mine, ...list.filter((r) => r.id !== myId)];
}
