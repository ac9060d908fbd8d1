// Whose drafts and unsent messages the page holds. They outlive the workspace (an expired
// session signs the same person in again) and the process: they are written to the page's
// local storage, which the window keeps across restarts and updates, under the user they
// belong to (and within it by organisation, number and chat). They go only when the user
// signs out on purpose or another user signs in.
import { clearDrafts, draftRecords, restoreDrafts } from "./drafts.js";
import { onKeptChanged } from "./keptChange.js";
import { clearOutbox, heldRecords, restoreRecords } from "./outbox.js";

export const KEPT_KEY = "pelaso-chat:kept";

let owner = null;

function write() {
  if (owner === null) return;
  try {
    const kept = { owner, drafts: draftRecords(), outbox: heldRecords() };
    const empty = !Object.keys(kept.drafts).length && !Object.keys(kept.outbox).length;
    if (empty) localStorage.removeItem(KEPT_KEY);
    else localStorage.setItem(KEPT_KEY, JSON.stringify(kept));
  } catch {
    // Full or refused storage: the work stays in memory for this run.
  }
}

function read() {
  try {
    return JSON.parse(localStorage.getItem(KEPT_KEY) ?? "null");
  } catch {
    return null;
  }
}

onKeptChanged(write);

/** Called when a user is signed in: another user's kept work is forgotten first. */
export function keepWorkFor(userId) {
  const id = String(userId ?? "");
  if (owner !== null && owner !== id) forgetKeptWork();
  if (owner === id) return;
  const stored = read();
  owner = id;
  if (stored && String(stored.owner) === id) {
    restoreDrafts(stored.drafts);
    restoreRecords(stored.outbox);
  } else {
    write();
  }
}

/** Signing out on purpose: nothing typed or unsent stays behind, in memory or on disk. */
export function forgetKeptWork() {
  owner = null;
  clearDrafts();
  clearOutbox();
  try {
    localStorage.removeItem(KEPT_KEY);
  } catch {
    // Nothing more can be done.
  }
}
