// What the AI assistant screens decide: labels, inherited values, the forms per target,
// the knowledge meters and notes, and the credits line.

export const TONES = Object.freeze([
  { key: "santai", label: 'Santai sopan (sapaan "kak")' },
  { key: "formal", label: 'Formal ("Anda", tanpa emoji)' },
  { key: "akrab", label: "Akrab dan hangat" },
]);

export const SOURCES = Object.freeze([
  { key: "both", label: "FAQ dan dokumen (FAQ diutamakan)" },
  { key: "faq", label: "FAQ saja" },
  { key: "pdf", label: "Dokumen saja" },
]);

export const ACTIONS = Object.freeze({
  answer: [
    "green",
    "Menjawab",
    "Asisten menjawab dari knowledge. Ini satu-satunya keputusan yang memotong kredit.",
  ],
  handover: [
    "amber",
    "Sambungkan ke agen",
    "Asisten tidak menjawab sendiri: pesan penyambung dikirim lalu chat diteruskan ke agen.",
  ],
  off_topic: [
    "red",
    "Di luar topik",
    "Pesan di luar topik bisnis dibalas dengan teks bawaan, tanpa memotong kredit.",
  ],
  greeting: [
    "blue",
    "Sapaan",
    "Sapaan dibalas tanpa memanggil AI: pembuka di awal percakapan, selebihnya diam.",
  ],
});

export const SETTING_KEYS = Object.freeze([
  "name",
  "business_name",
  "business_description",
  "tone",
  "opener",
  "handover_text",
  "off_topic_text",
  "instructions",
  "max_replies_per_hour",
  "knowledge_source",
]);

export function actionBadge(action) {
  const [tone, label, why] = ACTIONS[action] ?? ["gray", action, ""];
  return { tone, label, why };
}

export function labelOf(list, key) {
  return list.find((x) => x.key === key)?.label ?? key;
}

export function deviceName(device) {
  const jid = device?.jid ?? "";
  return device?.name || device?.push_name || jid.split("@")[0];
}

/** A plain copy of a settings set (reactive proxies cannot be cloned structurally). */
export function copy(value) {
  return JSON.parse(JSON.stringify(value ?? {}));
}

const empty = (v) => v === "" || v === 0 || v === null || v === undefined;

/** Placeholders: the built-in values for the default form; for a device, the organisation's over them. */
export function inherited(defaults = {}, org = {}, forDevice = false) {
  if (!forDevice) return { ...defaults };
  const out = { ...defaults };
  for (const key of Object.keys(defaults)) if (!empty(org[key])) out[key] = org[key];
  return out;
}

export function blankDeviceSet(jid) {
  const set = Object.fromEntries(
    SETTING_KEYS.map((k) => [k, k === "max_replies_per_hour" ? 0 : ""]),
  );
  return { ...set, device_jid: jid, enabled: false };
}

/** A copy to edit: a device's own set (or an empty one), or the organisation's with tone and source filled. */
export function formFor(target, data, deviceSets) {
  if (target) return copy(deviceSets[target] ?? blankDeviceSet(target));
  const org = copy(data?.settings ?? {});
  for (const k of SETTING_KEYS) org[k] ??= k === "max_replies_per_hour" ? 0 : "";
  if (!org.tone) org.tone = "santai";
  if (!org.knowledge_source) org.knowledge_source = "both";
  return org;
}

/** The reply limit as typed: an empty or non-numeric input stores 0. */
export function replyLimit(text) {
  const n = Number.parseInt(String(text ?? ""), 10);
  return Number.isNaN(n) || n < 0 ? 0 : Math.min(n, 32767);
}

const numbers = new Intl.NumberFormat("id-ID");
const shortDate = new Intl.DateTimeFormat("id-ID", {
  day: "numeric",
  month: "short",
  year: "numeric",
});

export function formatCount(n) {
  return numbers.format(n ?? 0);
}

export function creditsLine(data) {
  if (data.unlimited) return "Kredit tanpa batas (akun operator)";
  let line = `Sisa kredit: ${formatCount(data.credits)} balasan`;
  if (data.credits_expire_at) {
    line += ` · ${data.credits_expiring} kredit hangus ${shortDate.format(new Date(data.credits_expire_at))}`;
  }
  return line;
}

/** A meter: "used / limit" and the bar's fill (limit 0 counts as 1), capped at 100%. */
export function meter(used = 0, limit = 0) {
  const fill = Math.min(1, used / (limit || 1));
  return { text: `${formatCount(used)} / ${formatCount(limit)}`, fill, full: used >= limit };
}

export function megabytes(bytes) {
  return (bytes / 1048576).toFixed(1);
}

/** The documents note; without a known size limit it says nothing about the size. */
export function pdfNote(limits = {}) {
  const pages = limits.pdf_pages ?? 50;
  const size = limits.pdf_bytes ? ` dan ${megabytes(limits.pdf_bytes)} MB` : "";
  return `Katalog, SOP, atau kebijakan dalam PDF berisi teks (bukan hasil scan), maksimal ${pages} halaman${size}. Nama file yang sama akan menggantikan versi lama.`;
}

/** The last ten messages as the playground's history. */
export function historyOf(conversation) {
  return conversation.slice(-10).map(({ from, text }) => ({ from, text }));
}
