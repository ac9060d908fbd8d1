// What the broadcast screens decide: labels, the finish estimate, the pacing check, the
// recipient list read from pasted text, the preview's notes, the summary line and the request.
import { formatNumber } from "../../format/report.js";

export const BROADCAST_STATUS = Object.freeze({
  scheduled: ["amber", "Terjadwal"],
  running: ["blue", "Berjalan"],
  paused: ["purple", "Dijeda"],
  done: ["green", "Selesai"],
  canceled: ["gray", "Dibatalkan"],
});

export const RECIPIENT_STATUS = Object.freeze({
  pending: "Menunggu",
  sent: "Terkirim",
  failed: "Gagal",
  skipped: "Dilewati",
});

export const AUDIENCE_MODES = Object.freeze([
  { key: "list", label: "Daftar nomor" },
  { key: "label", label: "Label chat" },
  { key: "groups", label: "Grup kontak" },
  { key: "pick", label: "Pilih kontak" },
]);

export const DAY_NAMES = Object.freeze(["Min", "Sen", "Sel", "Rab", "Kam", "Jum", "Sab"]);
/** Day chips, Monday first. */
export const DAY_ORDER = Object.freeze([1, 2, 3, 4, 5, 6, 0]);

export const PACING_DEFAULTS = Object.freeze({
  daily_min: 10,
  daily_max: 15,
  window_start: "09:00",
  window_end: "17:00",
  days: [1, 2, 3, 4, 5, 6],
});

export const MEDIA_LIMIT = 33554432;
/** The most numbers the service takes for sending at once. */
export const AT_ONCE_LIMIT = 1000;
export const DAILY_LIMIT = 500;
export const STRIP_LIMIT = 20;
export const CLEANUP_KEY = "broadcastNameCleanup";

export function statusBadge(status) {
  const [tone, label] = BROADCAST_STATUS[status] ?? ["gray", status];
  return { tone, label };
}

export function isActive(status) {
  return ["scheduled", "running", "paused"].includes(status);
}

/** The date whose sending day is the last one needed for n messages, or null. */
export function finishEstimate(n, pacing, start = new Date()) {
  const avg = (Number(pacing?.daily_min) + Number(pacing?.daily_max)) / 2;
  const days = pacing?.days ?? [];
  if (!(n > 0) || !(avg > 0) || days.length === 0) return null;
  let left = Math.ceil(n / avg);
  const date = new Date(start);
  date.setHours(12, 0, 0, 0);
  for (;;) {
    if (days.includes(date.getDay())) {
      left -= 1;
      if (left === 0) return date;
    }
    date.setDate(date.getDate() + 1);
  }
}

export function sendingDays(n, pacing) {
  const avg = (Number(pacing.daily_min) + Number(pacing.daily_max)) / 2;
  return Math.ceil(n / avg);
}

export function pacingRange(p) {
  return Number(p.daily_min) === Number(p.daily_max)
    ? `${p.daily_min}`
    : `${p.daily_min}–${p.daily_max}`;
}

export function pacingText(p) {
  return `${pacingRange(p)}/hari`;
}

function minutes(hhmm) {
  if (!hhmm) return null;
  const [h, m] = String(hhmm).split(":");
  return (Number(h) || 0) * 60 + (Number(m) || 0);
}

// A daily count must be a whole number from 1 to 500; anything else is refused.
function dailyCount(value) {
  if (value === "" || value === null || value === undefined) return null;
  const n = Number(value);
  return Number.isInteger(n) && n >= 1 && n <= DAILY_LIMIT ? n : null;
}

/** The first failing rule's message, or "" when the pacing is sound. */
export function pacingProblem(p) {
  const min = dailyCount(p.daily_min);
  const max = dailyCount(p.daily_max);
  if (min === null || max === null || min > max) {
    return "Isi jumlah per hari, minimal tidak boleh lebih besar dari maksimal.";
  }
  const start = minutes(p.window_start);
  const end = minutes(p.window_end);
  if (start === null || end === null || end - start <= 0)
    return "Jam selesai harus setelah jam mulai.";
  const capacity = Math.floor((end - start) / 3) + 1;
  if (capacity < max) {
    return `Rentang jam ini hanya muat ${capacity} pesan per hari (jarak 3 menit). Perlebar jamnya atau kecilkan maksimalnya.`;
  }
  if (!p.days?.length) return "Pilih minimal satu hari.";
  return "";
}

/** Pasted or imported lines as [{phone, name}]; the service normalises and de-duplicates. */
export function parseRecipients(text) {
  const out = [];
  for (const line of String(text ?? "").split("\n")) {
    const fields = line.split(/[,;\t]/);
    const phone = fields[0].trim();
    if (phone === "" || !/\d/.test(phone)) continue;
    const name = fields
      .slice(1)
      .map((f) => f.trim())
      .filter((f) => f !== "")
      .join(" ")
      .trim()
      .replace(/^"/, "")
      .replace(/"$/, "");
    out.push({ phone, name });
  }
  return out;
}

/** A prefill's recipients as list lines: the phone, or the phone, a tab and the name. */
export function recipientLines(recipients = []) {
  return recipients.map((r) => (r.name ? `${r.phone}\t${r.name}` : r.phone)).join("\n");
}

export function parseStrip(text) {
  return String(text ?? "")
    .split(",")
    .map((s) => s.trim())
    .filter((s) => s !== "")
    .slice(0, STRIP_LIMIT);
}

export function loadCleanup(storage = globalThis.localStorage) {
  try {
    const saved = JSON.parse(storage.getItem(CLEANUP_KEY) ?? "null");
    return {
      strip: Array.isArray(saved?.name_strip) ? saved.name_strip.join(", ") : "",
      firstOnly: saved?.first_name_only === true,
    };
  } catch {
    return { strip: "", firstOnly: false };
  }
}

export function saveCleanup(strip, firstOnly, storage = globalThis.localStorage) {
  try {
    storage.setItem(
      CLEANUP_KEY,
      JSON.stringify({ name_strip: parseStrip(strip), first_name_only: firstOnly }),
    );
  } catch {
    // storage refused: the setting lives for this form only
  }
}

/** The name the preview fills in, or "" when there is none. */
export function sampleName(mode, parsed, picked) {
  if (mode === "list") return parsed.find((r) => r.name)?.name ?? "";
  if (mode === "pick") return Object.values(picked).find((n) => n) ?? "";
  return "Budi";
}

/** The notes under the samples. */
export function previewNotes(mode, name, returned) {
  const notes = [];
  const own = mode === "list" || mode === "pick";
  if (name && own) {
    notes.push(
      `Contoh memakai nama penerima pertama: ${name}. Tiap penerima mendapat namanya sendiri.`,
    );
  } else if (name) {
    notes.push(
      `Contoh memakai nama "${name}". Saat dikirim, tiap penerima mendapat nama dari kontak atau chatnya.`,
    );
  } else {
    notes.push(
      "Penerima belum punya nama, jadi variabel nama memakai cadangannya (atau kosong). Tambahkan nama setelah koma, atau isi nama kontaknya.",
    );
  }
  const cleaned = returned ?? name;
  if (cleaned !== name) {
    notes.push(
      cleaned
        ? `Nama dirapikan: "${name}" jadi "${cleaned}".`
        : `"${name}" jadi kosong setelah dirapikan, jadi memakai nama cadangan.`,
    );
  }
  return notes;
}

const longDate = new Intl.DateTimeFormat("id-ID", {
  day: "numeric",
  month: "long",
  year: "numeric",
});
const shortDate = new Intl.DateTimeFormat("id-ID", {
  day: "numeric",
  month: "short",
  year: "numeric",
});

export function shortDay(date) {
  return shortDate.format(date);
}

/** The line under the side column's buttons. */
export function summaryLine(sendMode, count, pacing, start) {
  if (sendMode === "paced") {
    const estimate = finishEstimate(count, pacing, start ?? new Date());
    if (!estimate) return `${pacingRange(pacing)} pesan per hari`;
    return `${formatNumber(count)} nomor · ${pacingRange(pacing)} per hari · ±${formatNumber(sendingDays(count, pacing))} hari kirim, selesai sekitar ${longDate.format(estimate)}`;
  }
  if (count === 0) return "";
  return `${formatNumber(count)} nomor · selesai sekitar ${aboutDuration((count * 14) / 60)}`;
}

/** A sending time in minutes as "23 menit", "3 jam 53 menit" or "1 hari 15 jam". */
export function aboutDuration(minutes) {
  const m = Math.max(1, Math.round(minutes));
  if (m < 60) return `${m} menit`;
  if (m < 24 * 60) {
    const rest = m % 60;
    return `${Math.floor(m / 60)} jam${rest ? ` ${rest} menit` : ""}`;
  }
  const hours = Math.round(m / 60);
  const rest = hours % 24;
  return `${formatNumber(Math.floor(hours / 24))} hari${rest ? ` ${rest} jam` : ""}`;
}

/**
 * What to ask before a broadcast at once to more numbers than the service takes at once,
 * or null when there is nothing to ask.
 */
export function atOnceWarning(sendMode, count) {
  if (sendMode === "paced" || count <= AT_ONCE_LIMIT) return null;
  return {
    title: "Lebih dari 1.000 nomor",
    body: `Kirim sekaligus maksimal 1.000 nomor, jadi broadcast ke ${formatNumber(count)} nomor ini bisa ditolak. Nomor ganda hanya dihitung sekali. Pilih "Bertahap" untuk mengirim sampai 10.000 nomor, dibagi per hari.`,
    ok: "Tetap buat",
  };
}

/** The recipient CSV rows. */
export function recipientRows(recipients = []) {
  const keys = ["phone", "name", "status", "ticks", "error", "sent_at"];
  return [keys, ...recipients.map((r) => keys.map((k) => r[k]))];
}

/** The create request from the form's state. */
export function createRequest(form, pickedMap) {
  const req = {
    device_jid: form.device,
    name: form.name.trim(),
    text: form.text,
    known_only: form.knownOnly,
    name_strip: parseStrip(form.strip),
    first_name_only: form.firstOnly,
  };
  if (form.mode === "list") req.recipients = parseRecipients(form.list);
  else if (form.mode === "label") req.label = form.label;
  else if (form.mode === "groups") req.groups = [...form.groups];
  else req.recipients = Object.entries(pickedMap).map(([phone, name]) => ({ phone, name }));
  if (form.schedule) req.scheduled_at = new Date(form.schedule).toISOString();
  if (form.sendMode === "paced") {
    req.pacing = {
      daily_min: Number(form.pacing.daily_min),
      daily_max: Number(form.pacing.daily_max),
      window_start: form.pacing.window_start,
      window_end: form.pacing.window_end,
      days: [...form.pacing.days],
    };
  }
  return req;
}

/** How many recipients the audience holds now (0 for label and groups, resolved later). */
export function audienceCount(mode, parsed, picked) {
  if (mode === "list") return parsed.length;
  if (mode === "pick") return Object.keys(picked).length;
  return 0;
}

export function audienceReady(form, parsed, picked) {
  if (form.mode === "label") return form.label !== "";
  if (form.mode === "groups") return form.groups.length > 0;
  return audienceCount(form.mode, parsed, picked) > 0;
}

/** Whether the form holds something the user typed or chose that closing would lose. */
export function formHasInput(form, picked, draft) {
  return (
    (form.name.trim() !== "" && form.name !== (draft?.name ?? "")) ||
    form.text.trim() !== "" ||
    (form.list.trim() !== "" && form.list !== recipientLines(draft?.recipients ?? [])) ||
    form.groups.length > 0 ||
    form.label !== "" ||
    Object.keys(picked).length > 0 ||
    form.file !== null
  );
}

/** The chat list's page size: a shorter page is the last one. */
export const CHAT_PAGE = 200;

/**
 * The labels a label broadcast from one number can reach: those of its private chats (a
 * group's label reaches nobody), each once, sorted.
 */
export function chatLabelNames(chats = []) {
  const names = chats
    .filter((c) => !String(c?.chat_jid ?? "").endsWith("@g.us"))
    .flatMap((c) => (Array.isArray(c?.labels) ? c.labels : []))
    .filter((l) => typeof l === "string" && l !== "");
  return [...new Set(names)].sort((a, b) => a.localeCompare(b, "id"));
}
