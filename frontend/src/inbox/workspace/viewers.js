// Colleagues seen viewing or typing in a chat, from "viewer" frames. Entries are kept per
// chat JID and user id as { name, at, typingAt } (times in ms).

export const VIEWER_TTL_MS = 35_000;
export const TYPING_TTL_MS = 6_000;

/** Records one viewer frame (already known to be someone else's) in `byChat`. */
export function recordViewer(byChat, viewer, now) {
  const jid = viewer.chat_jid;
  const id = String(viewer.user_id);
  if (viewer.leaving) {
    const users = byChat[jid];
    if (!users) return;
    delete users[id];
    if (Object.keys(users).length === 0) delete byChat[jid];
    return;
  }
  const users = (byChat[jid] ??= {});
  const before = users[id];
  users[id] = {
    name: viewer.name || "Rekan",
    at: now,
    typingAt: viewer.typing ? now : (before?.typingAt ?? 0),
  };
}

/** Drops everyone not seen for VIEWER_TTL_MS, and chats left without viewers. */
export function pruneViewers(byChat, now) {
  for (const [jid, users] of Object.entries(byChat)) {
    for (const [id, entry] of Object.entries(users)) {
      if (now - entry.at > VIEWER_TTL_MS) delete users[id];
    }
    if (Object.keys(users).length === 0) delete byChat[jid];
  }
}

// One empty answer for every chat nobody looks at, so that a row given it again sees no change.
const NOBODY = Object.freeze([]);

/** The colleagues in a chat as [{ name, typing }], the user themself left out. */
export function viewersOf(byChat, chatJid, meId, now) {
  const users = byChat[chatJid];
  if (!users) return NOBODY;
  const seen = Object.entries(users)
    .filter(([id, entry]) => id !== String(meId) && now - entry.at <= VIEWER_TTL_MS)
    .map(([, entry]) => ({ name: entry.name, typing: now - entry.typingAt <= TYPING_TTL_MS }));
  return seen.length ? seen : NOBODY;
}

/** The first moment after `now` at which a colleague's mark runs out, or Infinity. */
export function viewersNextChange(byChat, now) {
  let next = Infinity;
  for (const users of Object.values(byChat)) {
    for (const entry of Object.values(users)) {
      const gone = entry.at + VIEWER_TTL_MS + 1;
      const stillTyping = entry.typingAt + TYPING_TTL_MS + 1;
      if (gone > now && gone < next) next = gone;
      if (entry.typingAt && stillTyping > now && stillTyping < next) next = stillTyping;
    }
  }
  return next;
}
