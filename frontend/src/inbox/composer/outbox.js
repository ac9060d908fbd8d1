// Own texts and notes the service has not taken yet, per chat and outside any pane, oldest
// first, so leaving a chat loses neither them nor their retry; and the service's records of
// failed sends that were sent again, so a reload does not show them beside the new copy.
// Keyed like drafts (drafts.js chatKey); forgotten at sign-out (keptWork.js), kept on disk
// meanwhile (keptStore.js).
//
// Each chat sends its held messages one after another, in the order typed. A send whose
// request provably never reached the service (err.notSent: no connection, the name not
// found, the connection refused) is not a failure: it and everything after it in that chat
// wait ("waiting") and go out by themselves at the next try: when the chat feed is back
// (flushOutbox), when the agent sends again in that chat, or on a back-off of 1, 2, 4, 8, 16
// and then every 30 seconds. Anything that may have reached the service (a time-out, a cut
// answer, a service error) fails as before and is sent again only by hand ("Ulangi").
import { reactive, ref } from "vue";
import { host } from "../../host.js";
import { errorText } from "../../format/errorText.js";
import { connection } from "../../stores/connection.js";
import { navStore } from "../../stores/nav.js";
import { orgStore } from "../../stores/org.js";
import { toast } from "../../stores/toast.js";
import { keptChanged } from "./keptChange.js";

export const WAITING = "waiting";
export const RETRY_FIRST_MS = 1000;
export const RETRY_MAX_MS = 30000;

const ownByChat = new Map();
const retriedByChat = new Map();
// Per chat: the handlers of the composer that shows it (the latest one), see listenChat.
const listeners = new Map();
// Per chat: the run sending its held messages, while one goes on.
const runs = new Map();
// Moves whenever a held message comes, goes, waits or fails, so that the list can mark its
// chats and the top bar count them.
const changes = ref(0);

let retryTimer = null;
let retryDelay = RETRY_FIRST_MS;

function changed() {
  changes.value += 1;
  let waiting = 0;
  for (const list of ownByChat.values()) waiting += list.filter((m) => m.status === WAITING).length;
  connection.waiting = waiting;
  keptChanged();
}

const isNote = (m) => m.kind === "note";

/** The chat's own unsent messages (not notes), oldest first (the records the panes show). */
export function heldOwn(key) {
  return (ownByChat.get(key) ?? []).filter((m) => !isNote(m));
}

/** The chat's notes waiting for the connection, oldest first. */
export function heldNotes(key) {
  return (ownByChat.get(key) ?? []).filter((m) => isNote(m) && m.status === WAITING);
}

/** Holds a record (made reactive, so that panes showing it follow its status); returns it. */
export function keepOwn(key, message) {
  const held = reactive(message);
  const list = ownByChat.get(key) ?? [];
  list.push(held);
  ownByChat.set(key, list);
  changed();
  return held;
}

/** Says that a held message of the chat failed (its record already says so). */
export function ownFailed() {
  changed();
}

/** Whether the chat holds an own message that failed and was not sent again (reactive). */
export function hasFailedSend(key) {
  void changes.value;
  return (ownByChat.get(key) ?? []).some((m) => m.status === "failed");
}

/** Whether the chat holds messages waiting for the connection (reactive). */
export function hasWaiting(key) {
  void changes.value;
  return (ownByChat.get(key) ?? []).some((m) => m.status === WAITING);
}

export function dropOwn(key, id) {
  const list = ownByChat.get(key);
  if (!list) return;
  const rest = list.filter((m) => m.id !== id);
  if (rest.length) ownByChat.set(key, rest);
  else ownByChat.delete(key);
  changed();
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

/**
 * The composer showing the chat: { alive() (false once it is gone), sent(record, answer),
 * failed(record, err), waited(record) }. The latest registration of a chat wins.
 */
export function listenChat(key, handlers) {
  listeners.set(key, handlers);
}

function listenerOf(key) {
  const handlers = listeners.get(key);
  return handlers?.alive() ? handlers : null;
}

// What goes to the service for a record: { kind: "text", deviceJid, chatJid, text,
// replyToId, jids } or { kind: "note", deviceJid, chatJid, text }.
function deliver(out) {
  if (out.kind === "note") return host.AddNote(out.deviceJid, out.chatJid, out.text);
  return host.SendText(out.deviceJid, out.chatJid, out.text, out.replyToId, out.jids);
}

const sendable = (m) => Boolean(m.out) && (m.status === "pending" || m.status === WAITING);

/** One try of one record; false when it has to wait (the run stops there). */
async function attempt(key, record) {
  record.trying = true;
  try {
    const answer = await deliver(record.out);
    record.trying = false;
    dropOwn(key, record.id);
    retryDelay = RETRY_FIRST_MS;
    connection.unreachable = false;
    listenerOf(key)?.sent(record, answer);
    return true;
  } catch (err) {
    record.trying = false;
    if (!(ownByChat.get(key) ?? []).includes(record)) return true;
    if (err?.notSent) {
      holdFrom(key, record);
      return false;
    }
    const listener = listenerOf(key);
    if (isNote(record)) {
      // A note that failed goes back to the composer as before (its draft is still there).
      dropOwn(key, record.id);
      listener?.failed(record, err);
      return true;
    }
    record.status = "failed";
    record.error = errorText(err);
    ownFailed();
    listener?.failed(record, err);
    // Out of sight (the chat was left, or another section is shown) the bubble tells nobody.
    if (!listener || navStore.section !== "chat")
      toast.error(`Pesan ke ${record.title ?? ""} gagal terkirim: ${record.error}`);
    return true;
  }
}

// The record and every later one of its chat that was to go wait for the connection.
function holdFrom(key, record) {
  const list = ownByChat.get(key) ?? [];
  const listener = listenerOf(key);
  for (const m of list.slice(list.indexOf(record))) {
    if (!sendable(m) || m.status === WAITING) continue;
    m.status = WAITING;
    listener?.waited(m);
  }
  connection.unreachable = true;
  changed();
  scheduleRetry();
}

// The service takes a send in the organisation chosen now: another one's messages wait until
// it is chosen again (keys start with the organisation, see drafts.js chatKey).
const ofCurrentOrg = (key) => key.split("|")[0] === String(orgStore.id ?? "");

/** Sends the chat's held messages in order until one has to wait; resolves when done. */
export function sendHeld(key) {
  if (!ofCurrentOrg(key)) return Promise.resolve();
  if (runs.has(key)) return runs.get(key);
  const run = (async () => {
    for (;;) {
      const next = (ownByChat.get(key) ?? []).find(sendable);
      if (!next || !(await attempt(key, next))) return;
    }
  })().finally(() => runs.delete(key));
  runs.set(key, run);
  return run;
}

/**
 * Holds a new text or note and sends it after the chat's earlier ones. It waits at once
 * when earlier ones wait (they are tried first). Resolves when the chat's run is over.
 */
export function submit(key, record) {
  if (hasWaiting(key)) record.status = WAITING;
  const held = keepOwn(key, record);
  if (held.status === WAITING) listenerOf(key)?.waited(held);
  return { held, done: sendHeld(key) };
}

/** Tries every waiting message again now (the feed is back, the network came back). */
export function flushOutbox() {
  clearTimeout(retryTimer);
  retryTimer = null;
  retryDelay = RETRY_FIRST_MS;
  const keys = [...ownByChat.keys()].filter((key) => hasWaiting(key));
  return Promise.all(keys.map((key) => sendHeld(key)));
}

function scheduleRetry() {
  if (retryTimer !== null) return;
  const delay = retryDelay;
  retryDelay = Math.min(retryDelay * 2, RETRY_MAX_MS);
  retryTimer = setTimeout(() => {
    retryTimer = null;
    const keys = [...ownByChat.keys()].filter((key) => hasWaiting(key));
    for (const key of keys) sendHeld(key);
  }, delay);
}

/** The agent gives up a waiting message that is not being tried right now; true if taken. */
export function cancelWaiting(key, id) {
  const record = (ownByChat.get(key) ?? []).find((m) => m.id === id);
  if (!record || record.status !== WAITING || record.trying) return false;
  dropOwn(key, id);
  return true;
}

/** Every held record by chat, as plain data (for the disk). */
export function heldRecords() {
  const out = {};
  for (const [key, list] of ownByChat) {
    out[key] = list.map(({ trying: _, ...m }) => ({ ...m }));
  }
  return out;
}

// What a record that was on its way when the app ended says: it may or may not have arrived.
export const UNKNOWN_FATE = "aplikasi tertutup sebelum server menjawab";

/**
 * Takes records back from the disk: waiting ones wait again (and are tried soon), one that
 * was on its way when the app ended is failed, since it may have arrived.
 */
export function restoreRecords(byChat) {
  for (const [key, list] of Object.entries(byChat ?? {})) {
    if (!Array.isArray(list)) continue;
    for (const m of list) {
      if (!m || typeof m.id !== "string") continue;
      const record = { ...m };
      if (record.status === "pending" || (record.status === WAITING && !record.out)) {
        record.status = "failed";
        record.error = UNKNOWN_FATE;
      }
      if (isNote(record) && record.status !== WAITING) continue;
      const held = reactive(record);
      ownByChat.set(key, [...(ownByChat.get(key) ?? []), held]);
    }
  }
  changed();
  if (connection.waiting > 0) scheduleRetry();
}

/** How many messages wait for the connection over every chat (reactive). */
export function waitingTotal() {
  void changes.value;
  return connection.waiting;
}

export function clearOutbox() {
  ownByChat.clear();
  listeners.clear();
  retriedByChat.clear();
  clearTimeout(retryTimer);
  retryTimer = null;
  retryDelay = RETRY_FIRST_MS;
  changed();
}
