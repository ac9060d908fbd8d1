// Times and dates as the page shows them: local time zone, Indonesian formatting.
const LOCALE = "id-ID";
const DAY_MS = 24 * 60 * 60 * 1000;

const clock = new Intl.DateTimeFormat(LOCALE, {
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});
const weekday = new Intl.DateTimeFormat(LOCALE, { weekday: "long" });
const shortDate = new Intl.DateTimeFormat(LOCALE, {
  day: "2-digit",
  month: "2-digit",
  year: "2-digit",
});
const fullDate = new Intl.DateTimeFormat(LOCALE, {
  weekday: "long",
  day: "numeric",
  month: "long",
  year: "numeric",
});

function toDate(time) {
  if (time === null || time === undefined || time === "") return null;
  const date = time instanceof Date ? time : new Date(time);
  return Number.isNaN(date.getTime()) ? null : date;
}

function dayBefore(date) {
  const d = new Date(date);
  d.setDate(d.getDate() - 1);
  return d;
}

/** Whether both times fall on the same calendar day here. */
export function isSameDay(a, b) {
  const x = toDate(a);
  const y = toDate(b);
  if (!x || !y) return false;
  return (
    x.getFullYear() === y.getFullYear() &&
    x.getMonth() === y.getMonth() &&
    x.getDate() === y.getDate()
  );
}

/** Chat-list time: "09.41" today, "Kemarin", a weekday within six days, else a short date. */
export function listTime(time, now = new Date()) {
  const date = toDate(time);
  if (!date) return "";
  if (isSameDay(date, now)) return clock.format(date);
  if (isSameDay(date, dayBefore(now))) return "Kemarin";
  if (now.getTime() - date.getTime() < 6 * DAY_MS) return weekday.format(date);
  return shortDate.format(date);
}

/** "09.41", or "" without a time. */
export function clockTime(time) {
  const date = toDate(time);
  return date ? clock.format(date) : "";
}

/** Day separator: "Hari ini", "Kemarin", or the weekday with the full date. */
export function dayLabel(time, now = new Date()) {
  const date = toDate(time);
  if (!date) return "";
  if (isSameDay(date, now)) return "Hari ini";
  if (isSameDay(date, dayBefore(now))) return "Kemarin";
  return fullDate.format(date);
}
