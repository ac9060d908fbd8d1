// Unsent drafts by organisation, number and chat, kept until the user signs out (keptWork.js),
// never stored on disk, so reopening a chat brings back what was being written. The
// same customer on another number or in another organisation has a draft of their own.

export const draftsByChat = new Map();

/** The key of one chat of one number of one organisation. */
export function chatKey(orgId, deviceJid, chatJid) {
  return `${orgId ?? ""}|${deviceJid ?? ""}|${chatJid ?? ""}`;
}

export function draftFor(key) {
  return draftsByChat.get(key) ?? "";
}

/** Stores a non-empty draft; an empty one removes the chat's entry. */
export function keepDraft(key, text) {
  if (text) draftsByChat.set(key, text);
  else draftsByChat.delete(key);
}

/** Forgets every draft (signing out, an ended session). */
export function clearDrafts() {
  draftsByChat.clear();
}
