// The drawn stretch of a long thread: the items as drawn, room kept above and below them, and
// a first guess of each item's height until it is drawn and measured.
import { stripMediaPrefix } from "../../format/text.js";

/** Room above the first item for the hint line ("Memuat pesan sebelumnya…") and its day. */
export const HEAD_PX = 92;
/** Room below the last item. */
export const THREAD_END_PX = 16;

const LINE_PX = 20;
const DAY_PX = 44;
const CHARS_PER_LINE = 60;
const MEDIA_PX = { image: 330, sticker: 150, video: 210, audio: 60, document: 50 };

const textLines = (text) =>
  text ? Math.max(1, Math.ceil(stripMediaPrefix(text).length / CHARS_PER_LINE)) : 0;

/** A guess of an item's height in px, close enough that measuring it moves little. */
export function estimateItemSize(item) {
  if (!item) return 50;
  const day = item.dayAfter ? DAY_PX : 0;
  if (item.kind === "note") {
    const lines = textLines(item.note.body);
    return day + (item.note.kind === "assign" ? 32 + lines * 16 : 56 + lines * LINE_PX);
  }
  const m = item.message;
  let size = day + 36; // bubble padding, meta line and the row's margins
  if (m.media_type) size += m.media_url ? (MEDIA_PX[m.media_type] ?? 50) : LINE_PX;
  if (m.media_type !== "document") size += textLines(m.text) * LINE_PX;
  if (m.reply_to_id) size += 48;
  if (m.status === "failed") size += 24;
  return size;
}

/**
 * The timeline as drawn: each day separator goes with the item before it (drawn below that
 * item), the first one above the list. A page of older messages then only adds items in
 * front and never changes an item already drawn, so the reader's place stays put. Entries
 * (messages, notes, events) are numbered 1-based as `pos`.
 * Answers { items, firstDay, size } with size the number of entries.
 */
export function foldDays(timeline) {
  const items = [];
  let firstDay = "";
  for (const item of timeline) {
    if (item.kind !== "day") items.push({ ...item, pos: items.length + 1, dayAfter: "" });
    else if (items.length) items[items.length - 1].dayAfter = item.label;
    else firstDay = item.label;
  }
  return { items, firstDay, size: items.length };
}

/** Index of the message with this `message_id` among the items, or -1. */
export const indexOfMessage = (items, messageId) =>
  messageId
    ? items.findIndex((item) => item.kind === "message" && item.message.message_id === messageId)
    : -1;
