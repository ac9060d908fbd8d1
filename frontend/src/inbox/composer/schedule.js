// Scheduled text messages: the allowed time window, the field's local date-time text and
// the list's order and labels.

const MINUTE_MS = 60 * 1000;
export const SCHEDULE_MIN_MS = 2 * MINUTE_MS;
export const SCHEDULE_MAX_MS = 30 * 24 * 60 * MINUTE_MS;
export const SCHEDULE_DEFAULT_MS = 60 * MINUTE_MS;

const pad = (n) => String(n).padStart(2, "0");

/** A time as the value of a local date-time field, to the minute ("2025-03-04T09:05"). */
export function localInputValue(time) {
  const d = new Date(time);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

/** The field's bounds: from 2 minutes to 30 days after the pane was opened. */
export function scheduleBounds(openedAt) {
  return {
    min: localInputValue(openedAt + SCHEDULE_MIN_MS),
    max: localInputValue(openedAt + SCHEDULE_MAX_MS),
  };
}

/** The field's local time as an ISO time in UTC; "" when it is not a time. */
export function toUtcIso(localText) {
  const d = new Date(localText);
  return Number.isNaN(d.getTime()) ? "" : d.toISOString();
}

const sendAtFormat = new Intl.DateTimeFormat("id-ID", {
  weekday: "short",
  day: "numeric",
  month: "short",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

export function sendAtLabel(sendAt) {
  const d = new Date(sendAt);
  return Number.isNaN(d.getTime()) ? String(sendAt ?? "") : sendAtFormat.format(d);
}

const bySendAt = (a, b) => new Date(a.send_at).getTime() - new Date(b.send_at).getTime();

/** The pending entries of an answer, soonest first. */
export function pendingScheduled(list) {
  return (list ?? []).filter((s) => s.status === "pending").sort(bySendAt);
}

/** The list with a new entry, soonest first. */
export function withScheduled(list, entry) {
  return [...list.filter((s) => s.id !== entry.id), entry].sort(bySendAt);
}
