// Own texts the service has not taken yet (pending or failed), per chat and outside any
// pane, so leaving a chat loses neither them nor their retry; and the service's records of
// failed sends that were sent again, so a reload does not show them beside the new copy.
// Keyed like drafts (drafts.js chatKey); forgotten at sign-out.
import { ref } from "vue";

const ownByChat = new Map();
const retriedByChat = new Map();
// Moves whenever a held message comes, goes or fails, so that the list can mark its chats.
const changes = ref(0);

/** The chat's own unsent messages, oldest first (the records the panes show). */
export function heldOwn(key) {
  return [...(ownByChat.get(key) ?? [])];
}

export function keepOwn(key, message) {
  const list = ownByChat.get(key) ?? [];
  list.push(message);
  ownByChat.set(key, list);
  changes.value += 1;
}

/** Says that a held message of the chat failed (its record already says so). */
export function ownFailed() {
  changes.value += 1;
}

/** Whether the chat holds an own message that failed and was not sent again (reactive). */
export function hasFailedSend(key) {
  void changes.value;
  return (ownByChat.get(key) ?? []).some((m) => m.status === "failed");
}

export function dropOwn(key, id) {
  const list = ownByChat.get(key);
  if (!list) return;
  const rest = list.filter((m) => m.id !== id);
  if (rest.length) ownByChat.set(key, rest);
  else ownByChat.delete(key);
  changes.value += 1;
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
  changes.value += 1;
}
