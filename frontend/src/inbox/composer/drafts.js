// Unsent drafts by chat JID, kept for as long as the page runs (never stored on disk), so
// reopening a chat brings back what was being written.

export const draftsByChat = new Map();

export function draftFor(chatJid) {
  return draftsByChat.get(chatJid) ?? "";
}

/** Stores a non-empty draft; an empty one removes the chat's entry. */
export function keepDraft(chatJid, text) {
  if (text) draftsByChat.set(chatJid, text);
  else draftsByChat.delete(chatJid);
}
