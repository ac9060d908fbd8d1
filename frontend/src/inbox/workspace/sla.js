// The row's badge for a customer waiting longer than the organisation's SLA.

/** Whole minutes waited when over the SLA, else null. `now` in ms. */
export function slaOverdue(chat, slaMinutes, now) {
  if (!(slaMinutes > 0) || !chat?.waiting_since || chat.status === "resolved") return null;
  const since = Date.parse(chat.waiting_since);
  if (Number.isNaN(since)) return null;
  const waited = (now - since) / 60_000;
  return waited > slaMinutes ? Math.floor(waited) : null;
}
