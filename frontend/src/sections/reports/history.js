// What the history tabs show for a row: senders, targets, states and action names.
import { isGroupJid } from "../../format/jid.js";
import { deviceName } from "../../format/report.js";

export const SENT_STATUSES = Object.freeze({
  sent: { label: "Terkirim", mark: "✓", tone: "gray" },
  delivered: { label: "Diterima", mark: "✓✓", tone: "gray" },
  read: { label: "Dibaca", mark: "✓✓", tone: "blue" },
});

const CHANNELS = Object.freeze({
  api: "API",
  auto_reply: "Balasan otomatis",
  broadcast: "Broadcast",
  csat: "Survei CSAT",
  flow: "Flow bot",
});

const MEDIA = Object.freeze({
  image: "Gambar",
  video: "Video",
  audio: "Audio",
  document: "Dokumen",
  sticker: "Stiker",
});

export const VERIFY_STATUSES = Object.freeze({
  pending: { label: "Menunggu", tone: "amber" },
  confirmed: { label: "Terkonfirmasi", tone: "green" },
  expired: { label: "Kedaluwarsa", tone: "gray" },
});

const FORMER = "Mantan anggota";

/** How often the verifications refresh while a code is pending. */
export const REFRESH_MS = 5000;
const userPart = (jid) => String(jid ?? "").split("@")[0];

/** The badge of a sent message: "✓✓ Dibaca" in blue; an unknown status as it is, gray. */
export function sentBadge(status) {
  const known = SENT_STATUSES[status];
  return known
    ? { text: `${known.mark} ${known.label}`, tone: known.tone }
    : { text: String(status ?? ""), tone: "gray" };
}

/** Who sent a message, for the line "oleh …"; "" when nobody is named. */
export function sentBy(row) {
  const via = row?.sent_via ?? "";
  if (via === "") return "";
  if (via === "dashboard") return row.sent_by_name || FORMER;
  const channel = CHANNELS[via];
  if (!channel) return row.sent_by_name ?? "";
  return row.sent_by_name ? `${row.sent_by_name} · ${channel}` : channel;
}

/** "Grup" for a group, else "+" and the number without a device suffix. */
export function sentTarget(row) {
  if (isGroupJid(row?.chat_jid)) return "Grup";
  return `+${userPart(row?.chat_jid).split(":")[0]}`;
}

export function mediaWord(type) {
  return MEDIA[type] ?? type;
}

export function verifyBadge(status) {
  return VERIFY_STATUSES[status] ?? { label: String(status ?? ""), tone: "gray" };
}

const shortMedium = new Intl.DateTimeFormat("id-ID", { dateStyle: "short", timeStyle: "medium" });

/** A service time as a short date with a medium time; "" without one. */
export function shortDateTime(value) {
  if (!value) return "";
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? String(value) : shortMedium.format(date);
}

/** A verification's number: the device's name when known, else its number. */
export function verifyDevice(row, devices) {
  const known = devices.find((d) => d.jid === row?.device_jid);
  if (known) return deviceName(known);
  return userPart(row?.device_jid).split(":")[0];
}

/** Whether at least one row still waits for its code. */
export function anyPending(rows) {
  return rows.some((r) => r.status === "pending");
}

/** The tone of an HTTP status badge: red from 500, amber from 400, green below. */
export function statusTone(code) {
  const n = Number(code);
  if (n >= 500) return "red";
  if (n >= 400) return "amber";
  return "green";
}
