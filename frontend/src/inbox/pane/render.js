// How one message reads in its bubble: sender line, text with mentions, quote summary.
import { USER_SERVER } from "../../config.js";
import { avatarColor, phoneFromJid } from "../../format/jid.js";
import { linkParts } from "../../format/links.js";
import { stripMediaPrefix } from "../../format/text.js";

const escapeRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

/**
 * The shown text split around the message's mentions (longest first, matched literally) and
 * the web addresses between them: a list of { text, mention, href } (`href` only on links).
 * `names` maps a mention's text to what it shows (the name of a "@" and number the user
 * picked by name).
 */
export function textParts(text, mentions, names = {}) {
  const shown = stripMediaPrefix(text);
  if (shown === "") return [];
  const found = [...new Set((mentions ?? []).filter((m) => typeof m === "string" && m !== ""))];
  const plain = (part) => linkParts(part).map((p) => ({ ...p, mention: false }));
  if (found.length === 0) return plain(shown);
  found.sort((a, b) => b.length - a.length);
  const pattern = new RegExp(`(${found.map(escapeRegExp).join("|")})`, "g");
  const set = new Set(found);
  const shownAs = (part) => (Object.hasOwn(names ?? {}, part) ? String(names[part]) : part);
  return shown
    .split(pattern)
    .filter((part) => part !== "")
    .flatMap((part) => (set.has(part) ? [{ text: shownAs(part), mention: true }] : plain(part)));
}

/**
 * Who wrote the message, or null when the bubble needs no sender line: own messages name
 * the agent; incoming ones only in groups.
 */
export function senderLine(message, group) {
  if (message.from_me)
    return message.sent_by_name ? { text: message.sent_by_name, color: "" } : null;
  if (!group) return null;
  const jid = String(message.sender_jid ?? "");
  const text =
    message.sender_name || (jid.endsWith(USER_SERVER) ? phoneFromJid(jid) : "") || "Anggota grup";
  return { text, color: avatarColor(jid) };
}

/** The quote button's words: who wrote the quoted message and what it said. */
export function quoteSummary(quoted, chatTitle) {
  return {
    who: quoted.from_me ? "Kamu" : chatTitle,
    text: stripMediaPrefix(quoted.text) || "Media",
    thumb:
      (quoted.media_type === "image" || quoted.media_type === "sticker") && quoted.media_url
        ? quoted.media_url
        : "",
  };
}

export const isPicture = (message) =>
  (message.media_type === "image" || message.media_type === "sticker") && !!message.media_url;

/** Video and audio play from the host's loopback address; everything else as it is. */
export function playerSource(message, base) {
  return `${base ?? ""}${message.media_url ?? ""}`;
}

/** A document's caption, or its fallback for the button and for the saved file's name. */
export const documentCaption = (message) => stripMediaPrefix(message.text).trim();
