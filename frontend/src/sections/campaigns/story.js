// What the stories panel decides: badges, live/upcoming/ended groups, the time left and the
// follow-up broadcast prefill.
export const STORY_LIVE_MS = 86_400_000;
export const KEEP_ENDED = 20;

export const STORY_STATUS = Object.freeze({
  scheduled: ["amber", "Terjadwal"],
  sending: ["blue", "Memposting"],
  sent: ["green", "Terposting"],
  failed: ["red", "Gagal"],
  canceled: ["gray", "Dibatalkan"],
});

export function storyBadge(status) {
  const [tone, label] = STORY_STATUS[status] ?? ["gray", status];
  return { tone, label };
}

export function isLive(story, now) {
  return story.status === "sent" && Date.parse(story.sent_at) + STORY_LIVE_MS > now;
}

export function isUpcoming(story) {
  return story.status === "scheduled" || story.status === "sending";
}

/** [{key, name, stories}] in the order live, upcoming, ended, empty groups left out. */
export function groupStories(stories, now) {
  const live = stories.filter((s) => isLive(s, now));
  const upcoming = stories
    .filter(isUpcoming)
    .sort((a, b) =>
      a.scheduled_at < b.scheduled_at ? -1 : a.scheduled_at > b.scheduled_at ? 1 : 0,
    );
  const ended = stories.filter((s) => !isLive(s, now) && !isUpcoming(s));
  return [
    { key: "live", name: "Aktif", stories: live },
    { key: "upcoming", name: "Terjadwal", stories: upcoming },
    { key: "ended", name: "Tidak aktif", stories: ended },
  ].filter((g) => g.stories.length > 0);
}

/** Whole hours left of a live story, at least 1. */
export function hoursLeft(story, now) {
  return Math.max(1, Math.ceil((Date.parse(story.sent_at) + STORY_LIVE_MS - now) / 3_600_000));
}

/** The card's badge: live with hours left, ended, or the status. */
export function cardBadge(story, now) {
  if (isLive(story, now))
    return { tone: "green", label: `Aktif · sisa ${hoursLeft(story, now)} jam` };
  if (story.status === "sent") return { tone: "gray", label: "Berakhir" };
  return storyBadge(story.status);
}

export const TEXT_LIMIT = 700;

/** Characters as the service counts them: an emoji or any character beyond U+FFFF is one. */
export const charCount = (text) => [...text].length;

/**
 * `text` cut to `max` characters, taking the excess from just before `caret` (a UTF-16
 * offset), where typed or pasted input lands; returns {text, caret}.
 */
export function clipChars(text, caret, max) {
  const excess = charCount(text) - max;
  if (excess <= 0) return { text, caret };
  const before = [...text.slice(0, caret)];
  const kept = before.slice(0, Math.max(0, before.length - excess)).join("");
  const after = [...text.slice(caret)].slice(0, max - charCount(kept)).join("");
  return { text: kept + after, caret: kept.length };
}

const localDate = new Intl.DateTimeFormat("id-ID", { dateStyle: "medium" });

/** The broadcast prefill for the viewers with a known number. */
export function followUpPrefill(story, views) {
  const when = story.sent_at ?? story.scheduled_at;
  return {
    device_jid: story.device_jid,
    name: `Follow-up story ${when ? localDate.format(new Date(when)) : ""}`.trim(),
    recipients: views.filter((v) => v.phone).map((v) => ({ phone: v.phone, name: "" })),
    source: "story",
  };
}
