// The team chat's decisions: which thread a message belongs to, labels, the badge, when a
// colleague's message may count as read, and the typed text kept per thread.
import { clockTime, isSameDay } from "../../core.js";

export const PAGE_SIZE = 50;
export const SHARED_NAME = "Semua anggota";

const dayTime = new Intl.DateTimeFormat("id-ID", {
  day: "numeric",
  month: "short",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

/** The thread key of a thread row: "" for the shared thread, else the colleague's id. */
export function peerOfThread(thread) {
  return thread.peer_id === null || thread.peer_id === undefined ? "" : String(thread.peer_id);
}

/** The thread a message belongs to, seen by the user `userId`. */
export function peerOfMessage(message, userId) {
  if (message.recipient_id === null || message.recipient_id === undefined) return "";
  return String(
    String(message.sender_id) === String(userId) ? message.recipient_id : message.sender_id,
  );
}

/** "09.41" today, else "3 Des 09.41"; "" without a time. */
export function timeLabel(time, now = new Date()) {
  if (!time) return "";
  const date = new Date(time);
  if (Number.isNaN(date.getTime())) return "";
  return isSameDay(date, now) ? clockTime(date) : dayTime.format(date).replace(",", "");
}

export function unreadLabel(count) {
  return count > 99 ? "99+" : String(count);
}

export function unreadSum(threads) {
  return threads.reduce((sum, t) => sum + (Number(t.unread) || 0), 0);
}

/**
 * Whether a colleague's message in the open thread is read on arrival: only while the team
 * screen is shown and the window has focus. Otherwise it stays unread and the badge rises.
 */
export function readsOnArrival({ mine, shown, focused }) {
  return !mine && shown && focused;
}

/** The typed text of each thread, for the length of the run. */
export function createDrafts() {
  const texts = new Map();
  return {
    get: (peer) => texts.get(peer) ?? "",
    set(peer, text) {
      if (text) texts.set(peer, text);
      else texts.delete(peer);
    },
    clear: () => texts.clear(),
    /** Whether some thread holds typed text. */
    any: () => texts.size > 0,
  };
}

/**
 * What the open thread says when messages arrive at its end: "Pesan baru dari <name>" for the
 * newest of them written by someone else (the text itself is read from the list, so it stands
 * on the page once); "" for a first load, another thread, older messages put in front, or
 * only one's own.
 */
export function arrivalNotice(before, after, userId) {
  const last = before.at(-1);
  if (!last) return "";
  const at = after.findIndex((m) => m.id === last.id);
  if (at < 0) return "";
  const theirs = after.slice(at + 1).filter((m) => String(m.sender_id) !== String(userId));
  const newest = theirs.at(-1);
  return newest ? `Pesan baru dari ${newest.sender_name || "Mantan anggota"}` : "";
}
