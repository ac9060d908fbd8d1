// Unsent drafts by organisation, number and chat, kept until the user signs out (keptWork.js)
// and on disk meanwhile, so reopening a chat, or the app, brings back what was being written.
// The same customer on another number or in another organisation has a draft of its own.
import { keptChanged } from "./keptChange.js";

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
  if ((draftsByChat.get(key) ?? "") === (text ?? "")) return;
  if (text) draftsByChat.set(key, text);
  else draftsByChat.delete(key);
  keptChanged();
}

/** Every draft as plain data (for the disk). */
export function draftRecords() {
  return Object.fromEntries(draftsByChat);
}

/** Takes drafts back from the disk; texts only. */
export function restoreDrafts(byChat) {
  for (const [key, text] of Object.entries(byChat ?? {})) {
    if (typeof text === "string" && text !== "") draftsByChat.set(key, text);
  }
}

/** Forgets every draft (signing out, an ended session). */
export function clearDrafts() {
  draftsByChat.clear();
  keptChanged();
}
