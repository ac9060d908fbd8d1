// Numbers, durations, CSV text and time buckets of the reports and home screens.

export const CHART_GREEN = "#16a34a";

const LOCALE = "id-ID";
const numbers = new Intl.NumberFormat(LOCALE);
const hourMinute = new Intl.DateTimeFormat(LOCALE, {
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});
const dateTime = new Intl.DateTimeFormat(LOCALE, { dateStyle: "medium", timeStyle: "short" });

/** 12345 → "12.345". */
export function formatNumber(n) {
  return numbers.format(n ?? 0);
}

export function formatPercent(n) {
  return `${Math.round(n ?? 0)}%`;
}

/** "45 detik", "3 mnt 5 dtk", "2 jam 10 mnt", "1 hari 4 jam"; "—" without a value. */
export function formatDuration(seconds) {
  if (seconds === null || seconds === undefined) return "—";
  const s = Math.round(seconds);
  if (s < 60) return `${s} detik`;
  const m = Math.floor(s / 60);
  if (m < 60) return `${m} mnt ${s % 60} dtk`;
  const h = Math.floor(m / 60);
  if (h < 24) return `${h} jam ${m % 60} mnt`;
  return `${Math.floor(h / 24)} hari ${h % 24} jam`;
}

export function deviceName(device) {
  const jid = device?.jid ?? "";
  return device?.name || device?.push_name || jid.split("@")[0] || jid;
}

// A spreadsheet would run a cell starting with one of these as a formula.
const FORMULA_START = /^[=+\-@\t\r]/;

export function csvCell(value) {
  if (value === null || value === undefined) return "";
  let text = String(value);
  if (typeof value === "string" && FORMULA_START.test(text)) text = `'${text}`;
  return /[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function toCsv(rows) {
  return rows.map((row) => row.map(csvCell).join(",")).join("\r\n");
}

// "2025-03-05 14" is an hour in UTC; "2025-03-05" a whole day.
function bucketDate(bucket) {
  const date = new Date(`${bucket.replace(" ", "T")}:00Z`);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** An hourly bucket as the local "21.00"; a daily one as "03-05". */
export function hourLabel(bucket) {
  const text = String(bucket ?? "");
  if (!text.includes(" ")) return text.slice(5);
  const date = bucketDate(text);
  return date ? hourMinute.format(date) : text;
}

export function dateTimeLabel(bucket) {
  const text = String(bucket ?? "");
  if (!text.includes(" ")) return text;
  const date = bucketDate(text);
  return date ? dateTime.format(date) : text;
}
