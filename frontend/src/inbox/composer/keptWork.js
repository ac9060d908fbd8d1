// Whose drafts and unsent texts the page holds. They outlive the workspace (an expired
// session signs the same person in again) and go only when the user signs out on purpose or
// another user signs in.
import { clearDrafts } from "./drafts.js";
import { clearOutbox } from "./outbox.js";

let owner = null;

/** Called when a user is signed in: another user's kept work is forgotten first. */
export function keepWorkFor(userId) {
  const id = String(userId ?? "");
  if (owner !== null && owner !== id) forgetKeptWork();
  owner = id;
}

/** Signing out on purpose: nothing typed or unsent stays behind. */
export function forgetKeptWork() {
  clearDrafts();
  clearOutbox();
  owner = null;
}
