// The row's badge for a customer waiting longer than the organisation's SLA.

const MINUTE_MS = 60_000;

/** When the customer started waiting (ms), or null when the chat shows no badge. */
function waitingSince(chat, slaMinutes) {
  if (!(slaMinutes > 0) || !chat?.waiting_since || chat.status === "resolved") return null;
  const since = Date.parse(chat.waiting_since);
  return Number.isNaN(since) ? null : since;
}

/** Whole minutes waited when over the SLA, else null. `now` in ms. */
export function slaOverdue(chat, slaMinutes, now) {
  const since = waitingSince(chat, slaMinutes);
  if (since === null) return null;
  const waited = (now - since) / MINUTE_MS;
  return waited > slaMinutes ? Math.floor(waited) : null;
}

/**
 * The first moment after `now` at which the chat's badge changes (it appears just after the
 * SLA, then its minutes count up), or Infinity when it never will.
 */
export function slaNextChange(chat, slaMinutes, now) {
  const since = waitingSince(chat, slaMinutes);
  if (since === null) return Infinity;
  const appears = since + slaMinutes * MINUTE_MS + 1;
  if (now < appears) return appears;
  return since + (Math.floor((now - since) / MINUTE_MS) + 1) * MINUTE_MS;
}

/** The first moment after `now` at which any of these chats' badges changes, or Infinity. */
export function slaNextChangeOf(chats, slaMinutes, now) {
  let next = Infinity;
  if (!(slaMinutes > 0)) return next;
  for (const chat of chats) {
    const at = slaNextChange(chat, slaMinutes, now);
    if (at < next) next = at;
  }
  return next;
}
