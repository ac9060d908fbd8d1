// What the home screen decides: the greeting, the waiting chats across numbers, and
// the running campaigns with their progress.

export const WAITING_AGE_MS = 604_800_000;
export const WAITING_SHOWN = 6;
export const LATE_SECONDS = 3600;
// The service lists chats 200 a page.
export const CHAT_PAGE = 200;

export const CAMPAIGN_STATES = Object.freeze({
  running: "Berjalan",
  scheduled: "Terjadwal",
  paused: "Dijeda",
});

const dateLine = new Intl.DateTimeFormat("id-ID", {
  weekday: "long",
  day: "numeric",
  month: "long",
});

/** "Selasa, 15 Desember": every word with a capital letter. */
export function homeDate(date) {
  return dateLine.format(date).replace(/(^|\s)(\p{Ll})/gu, (m, gap, c) => gap + c.toUpperCase());
}

/** "Selamat pagi, Rina" by the local hour; the name is left out when the user has none. */
export function greeting(date, user) {
  const hour = date.getHours();
  let words = "Selamat malam";
  if (hour < 11) words = "Selamat pagi";
  else if (hour < 15) words = "Selamat siang";
  else if (hour < 18) words = "Selamat sore";
  const name = user?.first_name || user?.full_name || user?.email;
  return name ? `${words}, ${name}` : words;
}

const reference = (chat) => chat.waiting_since || chat.last_message_at || "";

/**
 * The waiting chats from every number's answer ({device_jid, chats} or {device_jid, error}),
 * each the service's first page of open unanswered chats, oldest first.
 *
 * `recent`: the oldest chats that waited at most a week, up to six. `older`: how many waited
 * longer; `olderMore` when that is only a lower bound (a full page of old chats: more, and
 * perhaps recent ones, lie beyond it). `failed`: how many numbers could not be read, `failure` the first of their errors.
 */
export function collectWaiting(answers, now) {
  const limit = now.getTime() - WAITING_AGE_MS;
  const recent = [];
  let older = 0;
  let olderMore = false;
  let failed = 0;
  let failure = null;
  for (const answer of answers) {
    if (answer.error !== undefined) {
      failed += 1;
      failure ??= answer.error;
      continue;
    }
    const chats = (answer.chats ?? [])
      .map((chat) => (chat.device_jid ? chat : { ...chat, device_jid: answer.device_jid }))
      .filter((chat) => reference(chat) !== "");
    let newestOld = false;
    for (const chat of chats) {
      const at = new Date(reference(chat)).getTime();
      if (at >= limit) {
        recent.push(chat);
        newestOld = false;
      } else {
        older += 1;
        newestOld = true;
      }
    }
    if ((answer.chats?.length ?? 0) >= CHAT_PAGE && newestOld) olderMore = true;
  }
  recent.sort((a, b) => (reference(a) < reference(b) ? -1 : reference(a) > reference(b) ? 1 : 0));
  return { recent: recent.slice(0, WAITING_SHOWN), older, olderMore, failed, failure };
}

/** Seconds a chat has waited at the load time, never below 0. */
export function waitedSeconds(chat, loadedAt) {
  const at = new Date(reference(chat)).getTime();
  if (Number.isNaN(at)) return 0;
  return Math.max(0, Math.round((loadedAt.getTime() - at) / 1000));
}

/** Campaigns in the three running states. */
export function runningCampaigns(list) {
  return (Array.isArray(list) ? list : []).filter((c) => c?.status in CAMPAIGN_STATES);
}

/** How far a campaign got, 0–100, rounded; 0 without recipients. */
export function campaignProgress(campaign) {
  const total = Number(campaign?.total) || 0;
  if (total <= 0) return 0;
  const pending = Number(campaign?.pending) || 0;
  return Math.min(100, Math.max(0, Math.round(((total - pending) / total) * 100)));
}
