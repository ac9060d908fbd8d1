// The thread as shown: messages and notes merged by time, with a separator before each
// new local day. Times are compared as the service writes them (ISO texts).
import { dayLabel, isSameDay } from "../../format/time.js";

const byCreatedAt = (a, b) => {
  const x = String(a.created_at ?? "");
  const y = String(b.created_at ?? "");
  return x < y ? -1 : x > y ? 1 : 0;
};

/** The notes of a fresh answer plus the held ones it lacks (by `id`), sorted by time. */
export function mergeNotes(held, fetched) {
  const list = [...(fetched ?? [])];
  const ids = new Set(list.map((n) => n.id));
  for (const note of held) if (!ids.has(note.id)) list.push(note);
  return list.sort(byCreatedAt);
}

/** Adds a note unless one with its `id` is held; keeps the list sorted. */
export function insertNote(list, note) {
  if (list.some((n) => n.id === note.id)) return false;
  let i = list.length;
  while (i > 0 && byCreatedAt(list[i - 1], note) > 0) i -= 1;
  list.splice(i, 0, note);
  return true;
}

/**
 * Notes that belong to the loaded stretch of the thread: while older messages exist, those
 * before the oldest settled message wait for them; around a message, those after the
 * newest loaded message wait for the newer page.
 * @param {any[]} notes
 * @param {any[]} messages
 * @param {{hasOlder?: boolean, around?: boolean}} mode
 */
export function visibleNotes(notes, messages, { hasOlder, around }) {
  const oldest = messages.find((m) => !m.pending);
  const newest = messages[messages.length - 1];
  return notes.filter((note) => {
    const at = String(note.created_at ?? "");
    if (hasOlder && oldest && at < String(oldest.sent_at ?? "")) return false;
    if (around && newest && at > String(newest.sent_at ?? "")) return false;
    return true;
  });
}

/**
 * Items in display order: { key, kind: "day" | "message" | "note", label | message | note }.
 * A note comes before the first message sent after it; the rest of the notes come last.
 */
export function buildTimeline(messages, notes, mode = {}, now = new Date()) {
  const shown = visibleNotes(notes, messages, mode);
  const items = [];
  let lastTime = null;
  const push = (item, time) => {
    if (time && (lastTime === null || !isSameDay(lastTime, time))) {
      items.push({ key: `day-${item.key}`, kind: "day", label: dayLabel(time, now) });
    }
    if (time) lastTime = time;
    items.push(item);
  };
  let j = 0;
  for (const message of messages) {
    const at = String(message.sent_at ?? "");
    while (j < shown.length && String(shown[j].created_at ?? "") < at) {
      push({ key: `n-${shown[j].id}`, kind: "note", note: shown[j] }, shown[j].created_at);
      j += 1;
    }
    push({ key: `m-${message.id}`, kind: "message", message }, message.sent_at);
  }
  for (; j < shown.length; j += 1) {
    push({ key: `n-${shown[j].id}`, kind: "note", note: shown[j] }, shown[j].created_at);
  }
  return items;
}
