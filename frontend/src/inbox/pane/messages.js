// The held messages of a thread (oldest first) and the rules for merging news into them.
import { mergedStatus } from "./status.js";

/** Messages per page of `Messages`; a full page means older ones may exist. */
export const MESSAGE_PAGE_SIZE = 50;

/** Messages made on this page before the service knows them carry ids like this. */
export const LOCAL_ID_PREFIX = "tmp-";

export const isLocal = (message) => String(message?.id ?? "").startsWith(LOCAL_ID_PREFIX);

/** Whether a page answer was full, so that older messages may exist. */
export const isFullPage = (page) => (page?.length ?? 0) === MESSAGE_PAGE_SIZE;

/** A page from the service (newest first) in thread order. */
export const oldestFirst = (page) => [...(page ?? [])].reverse();

function indexOfSame(list, message) {
  const id = message.id;
  const messageId = message.message_id;
  return list.findIndex(
    (held) =>
      (id !== undefined && id !== null && id !== "" && held.id === id) ||
      (!!messageId && held.message_id === messageId),
  );
}

/**
 * Puts a message into the list: a held message with the same `id`, or the same
 * `message_id` when the new one has one, is replaced by the merge of both (new fields over
 * old, no longer pending, ticks never backwards). Otherwise the message is appended.
 * Returns true when it was appended.
 */
export function upsertMessage(list, message) {
  const i = indexOfSame(list, message);
  if (i < 0) {
    list.push(message);
    return true;
  }
  const old = list[i];
  list[i] = {
    ...old,
    ...message,
    pending: false,
    status: mergedStatus(old.status, message.status),
  };
  return false;
}

/** Moves the ticks of the messages a receipt names; returns how many it touched. */
export function applyReceipt(list, receipt) {
  const ids = new Set(receipt?.message_ids ?? []);
  let touched = 0;
  for (const message of list) {
    if (!message.message_id || !ids.has(message.message_id)) continue;
    const status = mergedStatus(message.status, receipt.status);
    if (status !== message.status) message.status = status;
    touched += 1;
  }
  return touched;
}

const timeOf = (message) => Date.parse(message.sent_at) || 0;

/**
 * The thread with the sends the service does not know yet put back: a failed one at its
 * time among the rest (it was written then), one still going out at the end.
 */
function withLocalInPlace(thread, local) {
  const out = [...thread];
  for (const message of local.filter((m) => m.status === "failed")) {
    let i = out.length;
    while (i > 0 && timeOf(out[i - 1]) > timeOf(message)) i -= 1;
    out.splice(i, 0, message);
  }
  return [...out, ...local.filter((m) => m.status !== "failed")];
}

/**
 * The newest page in thread order with the messages of this page that the service does not
 * know yet (pending or failed sends), so a reload never loses them.
 */
export function withLocalMessages(page, held) {
  const known = new Set(page.map((m) => m.message_id).filter(Boolean));
  const local = held.filter((m) => isLocal(m) && !(m.message_id && known.has(m.message_id)));
  return withLocalInPlace(page, local);
}

/**
 * The newest page (thread order) merged with what is held: every held message newer than
 * the page's oldest (or, when the page starts at a held message, every held one) that the
 * page lacks (a live message merged while the page was on its
 * way, an echo, a just-sent file) stays, matched by `id` or `message_id`, and the local
 * sends the service does not know yet are put back (withLocalInPlace). Ticks never go
 * backwards.
 */
export function withHeldMessages(page, held) {
  const out = page.map((m) => ({ ...m }));
  // When the page's oldest message is one already held, what is held before it joins on
  // without a gap (the pages read further back stay); otherwise the page starts anew.
  const joins = page.length > 0 && held.some((m) => !isLocal(m) && indexOfSame([page[0]], m) === 0);
  const from = joins || !page.length ? -Infinity : Date.parse(page[0].sent_at);
  const local = [];
  for (const message of held) {
    const i = indexOfSame(out, message);
    if (i >= 0) {
      out[i].status = mergedStatus(message.status, out[i].status);
      continue;
    }
    if (isLocal(message)) local.push(message);
    else if (!(Date.parse(message.sent_at) < from)) out.push(message);
  }
  out.sort((a, b) => timeOf(a) - timeOf(b));
  return withLocalInPlace(out, local);
}

/** The cursor for the page before the held ones: the oldest message that is not pending. */
export function olderCursor(list) {
  const oldest = list.find((m) => !m.pending);
  return oldest ? { before: oldest.sent_at ?? "", beforeId: oldest.id ?? "" } : null;
}

/** Whether some settled message still waits for its media file. */
export function needsMediaRefresh(list) {
  return list.some((m) => !m.pending && !!m.media_type && !m.media_url);
}

/** Copies `media_url` from fetched messages (matched by `id`) into held ones that lack it. */
export function copyMissingMedia(list, fetched) {
  const urls = new Map();
  for (const m of fetched ?? []) if (m?.media_url) urls.set(m.id, m.media_url);
  let copied = 0;
  for (const message of list) {
    if (message.media_url || !urls.has(message.id)) continue;
    message.media_url = urls.get(message.id);
    copied += 1;
  }
  return copied;
}

/** Held messages by their WhatsApp id, for quoted replies. */
export function byMessageId(list) {
  const map = new Map();
  for (const m of list) if (m.message_id) map.set(m.message_id, m);
  return map;
}
