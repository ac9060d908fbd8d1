// Own texts the service has not taken yet (pending or failed), per chat and outside any
// pane, so leaving a chat loses neither them nor their retry; and the service's records of
// failed sends that were sent again, so a reload does not show them beside the new copy.
// Keyed like drafts (drafts.js chatKey); forgotten at sign-out.

const ownByChat = new Map();
const retriedByChat = new Map();

/** The chat's own unsent messages, oldest first (the records the panes show). */
export function heldOwn(key) {
  return [...(ownByChat.get(key) ?? [])];
}

export function keepOwn(key, message) {
  const list = ownByChat.get(key) ?? [];
  list.push(message);
  ownByChat.set(key, list);
}

export function dropOwn(key, id) {
  const list = ownByChat.get(key);
  if (!list) return;
  const rest = list.filter((m) => m.id !== id);
  if (rest.length) ownByChat.set(key, rest);
  else ownByChat.delete(key);
}

/** A failed record of the service that was sent again: no longer shown. */
export function markRetried(key, id) {
  const ids = retriedByChat.get(key) ?? new Set();
  ids.add(String(id));
  retriedByChat.set(key, ids);
}

export function isRetried(key, id) {
  return retriedByChat.get(key)?.has(String(id)) ?? false;
}

export function clearOutbox() {
  ownByChat.clear();
  retriedByChat.clear();
}
