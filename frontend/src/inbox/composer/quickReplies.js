// Quick replies: a draft that is "/" and a shortcut (or "/" alone) lists the organisation's
// quick replies whose shortcut begins with what was typed.

export const QUICK_REPLY_LIMIT = 8;

/** The typed shortcut, "" for "/" alone, or null when the draft is not a shortcut. */
export function quickQuery(draft) {
  const match = String(draft ?? "").match(/^\/(\S*)$/);
  return match ? match[1] : null;
}

export function matchQuickReplies(quickReplies, query) {
  const q = String(query ?? "").toLowerCase();
  return (quickReplies ?? [])
    .filter((r) =>
      String(r.shortcut ?? "")
        .toLowerCase()
        .startsWith(q),
    )
    .slice(0, QUICK_REPLY_LIMIT);
}

/** The hint shown when nothing matches. */
export function quickReplyHint(quickReplies) {
  return (quickReplies ?? []).length === 0
    ? "Belum ada shortcut. Buat di dashboard web."
    : "Tidak ada shortcut yang cocok";
}
