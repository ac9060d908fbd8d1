// What the side list shows and in which order, and when it asks for the next page.

/** Paging starts when the list is scrolled to within this many pixels of its end. */
export const PAGING_DISTANCE_PX = 200;

function matches(chat, needle) {
  return [chat.name, chat.chat_jid, chat.last_text].some((field) =>
    String(field ?? "")
      .toLowerCase()
      .includes(needle),
  );
}

/**
 * The loaded chats filtered by the side search, pinned ones first, then by the last
 * message's time (newest first unless `oldestFirst`).
 */
export function visibleChats(chats, search = "", oldestFirst = false) {
  const needle = search.trim().toLowerCase();
  const shown = needle ? chats.filter((c) => matches(c, needle)) : chats;
  const direction = oldestFirst ? 1 : -1;
  // Keys read once per chat; the sort is stable and the list is nearly in order already.
  const keyed = shown.map((chat) => ({
    chat,
    pinned: chat.pinned_at ? 1 : 0,
    at: String(chat.last_message_at ?? ""),
  }));
  keyed.sort((a, b) => {
    if (a.pinned !== b.pinned) return b.pinned - a.pinned;
    return a.at === b.at ? 0 : a.at < b.at ? -direction : direction;
  });
  return keyed.map((k) => k.chat);
}

/**
 * Index of the chat to open for Alt+↑ (step −1) or Alt+↓ (step 1): the neighbour of the
 * open chat, clamped at both ends, or the first chat when none of the list is open; −1
 * for an empty list.
 */
export function neighbourIndex(list, openJid, step) {
  if (list.length === 0) return -1;
  const at = list.findIndex((c) => c.chat_jid === openJid);
  if (at < 0) return 0;
  return Math.min(Math.max(at + step, 0), list.length - 1);
}

export function unreadTotal(chats) {
  return chats.reduce((sum, c) => sum + (Number(c.unread_count) || 0), 0);
}

/** A counter as rows and tabs draw it. */
export function countLabel(n) {
  return n > 99 ? "99+" : String(n);
}

/** Whether a scroll position is close enough to the end to load the next page. */
export function nearListEnd({ scrollTop, clientHeight, scrollHeight }) {
  return scrollHeight - scrollTop - clientHeight <= PAGING_DISTANCE_PX;
}
