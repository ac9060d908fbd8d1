// Names, phone numbers and avatar colours from WhatsApp addresses and records.
import { GROUP_SERVER } from "../config.js";
import { withoutDirectionControls } from "./text.js";

// White initials on each of them reach 4.5:1 (the lightest, #db2777, about 4.6:1).
export const AVATAR_COLORS = Object.freeze([
  "#047857",
  "#2563eb",
  "#7c3aed",
  "#db2777",
  "#c2410c",
  "#0e7490",
  "#4d7c0f",
  "#b45309",
]);

/** "+6281…" for a user address (device suffix dropped); anything else as its user part. */
export function phoneFromJid(jid = "") {
  const user = String(jid ?? "")
    .split("@")[0]
    .split(":")[0];
  return /^\d+$/.test(user) ? `+${user}` : user;
}

export function isGroupJid(jid) {
  return String(jid ?? "").endsWith(GROUP_SERVER);
}

/** The chat's name, or its phone number when it has none. */
export function chatName(chat) {
  return withoutDirectionControls(chat?.name) || phoneFromJid(chat?.chat_jid);
}

/** Up to two capital letters for an avatar; "" when the name holds no letter at all. */
export function initials(name = "") {
  const text = String(name ?? "");
  if (!/\p{L}/u.test(text)) return "";
  // Brackets and quotes open words ("(Reseller Solo)") but are no initial.
  const words = text
    .replace(/^\+/, "")
    .trim()
    .split(/\s+/)
    .map((word) => word.replace(/^\p{P}+/u, ""))
    .filter(Boolean);
  const first = (word) => Array.from(word ?? "")[0] ?? "";
  return (first(words[0]) + first(words[1])).toUpperCase() || "#";
}

/** A stable colour of AVATAR_COLORS for a key (a chat JID, a user id, a sender JID). */
export function avatarColor(key = "") {
  const text = String(key ?? "");
  let h = 0;
  for (let i = 0; i < text.length; i += 1) h = (Math.imul(h, 31) + text.charCodeAt(i)) | 0;
  return AVATAR_COLORS[Math.abs(h) % AVATAR_COLORS.length];
}
