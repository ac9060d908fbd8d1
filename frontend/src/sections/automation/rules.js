// Auto-reply rules: types, the form's copy of a rule, the body sent, and the table's texts.

export const RULE_TYPES = Object.freeze([
  {
    value: "keyword",
    label: "Kata kunci",
    hint: "Membalas kalau pesan mengandung salah satu kata kunci.",
  },
  {
    value: "menu",
    label: "Menu pilihan",
    hint: "Mengirim daftar pilihan saat pesan cocok dengan kata kunci pembuka menu.",
  },
  {
    value: "away",
    label: "Di luar jam kerja",
    hint: "Membalas pesan yang masuk di luar jam kerja.",
  },
  {
    value: "welcome",
    label: "Sapaan kontak baru",
    hint: "Membalas pesan pertama dari kontak yang belum pernah chat. Sekali per kontak.",
  },
]);

export const DAY_NAMES = Object.freeze(["Min", "Sen", "Sel", "Rab", "Kam", "Jum", "Sab"]);
export const DAY_ORDER = Object.freeze([1, 2, 3, 4, 5, 6, 0]);
export const TIMEZONES = Object.freeze(["Asia/Jakarta", "Asia/Makassar", "Asia/Jayapura"]);
export const MAX_OPTIONS = 10;

/** The type's row; an unknown type reads as the first. */
export function ruleType(type) {
  return RULE_TYPES.find((t) => t.value === type) ?? RULE_TYPES[0];
}

// A deep copy of plain or reactive data (structuredClone refuses Vue's proxies).
const copyOf = (value) => JSON.parse(JSON.stringify(value));

const defaultSchedule = () => ({ days: [1, 2, 3, 4, 5], start: "08:00", end: "17:00" });

export function newRule() {
  return {
    device_jid: "",
    type: "keyword",
    keywords: [],
    keywordText: "",
    match_mode: "contains",
    schedule: defaultSchedule(),
    timezone: "Asia/Jakarta",
    use_business_hours: false,
    options: [{ key: "1", label: "", reply: "" }],
    text: "",
    cooldown_minutes: 0,
    enabled: true,
  };
}

/** The form's own copy of a stored rule, with the keywords as one text. */
export function ruleCopy(rule) {
  const copy = { ...newRule(), ...copyOf(rule) };
  copy.keywordText = (rule.keywords ?? []).join(", ");
  copy.options = (rule.options ?? []).length ? copyOf(rule.options) : newRule().options;
  if (!rule.schedule || !(rule.schedule.days ?? []).length) copy.schedule = defaultSchedule();
  return copy;
}

/** The rule as sent: every key but `id`, in the service's order. */
export function ruleBody(form) {
  const keywords =
    typeof form.keywordText === "string"
      ? form.keywordText
          .split(",")
          .map((k) => k.trim())
          .filter(Boolean)
      : [...(form.keywords ?? [])];
  const cooldown = Number(form.cooldown_minutes);
  return {
    device_jid: form.device_jid ?? "",
    type: form.type,
    keywords,
    match_mode: form.match_mode,
    schedule: copyOf(form.schedule),
    timezone: form.timezone,
    use_business_hours: Boolean(form.use_business_hours),
    options: form.type === "menu" ? copyOf(form.options) : [],
    text: form.text,
    cooldown_minutes: form.cooldown_minutes === "" || !Number.isFinite(cooldown) ? 0 : cooldown,
    enabled: Boolean(form.enabled),
  };
}

/** The table's "Pemicu" text. */
export function triggerText(rule) {
  const words = (rule.keywords ?? []).join(", ");
  switch (rule.type) {
    case "keyword":
      return words;
    case "menu":
      return `${words} → menu ${(rule.options ?? []).length} pilihan`;
    case "away": {
      if (rule.use_business_hours) return "Di luar jam kerja organisasi";
      const s = rule.schedule ?? {};
      const days = (s.days ?? []).map((d) => DAY_NAMES[d]).join(" ");
      return `Di luar ${days} ${s.start}–${s.end}`;
    }
    default:
      return "Kontak baru";
  }
}

/** A day chip: removes a chosen day, else adds it and sorts (Sunday first). */
export function toggleDay(days, day) {
  return days.includes(day) ? days.filter((d) => d !== day) : [...days, day].sort((a, b) => a - b);
}

/**
 * The key of a new menu choice: the smallest whole number from 1 not used as a key yet,
 * so deleting choice 2 of 3 and adding one gives "2", not a second "3".
 */
export function nextOptionKey(options) {
  const used = new Set(options.map((o) => String(o.key).trim()));
  for (let n = 1; ; n += 1) if (!used.has(String(n))) return String(n);
}

/** Keys used by more than one choice (trimmed, blank keys left out). */
export function duplicateKeys(options) {
  const seen = new Map();
  for (const o of options) {
    const key = String(o.key ?? "").trim();
    if (key) seen.set(key, (seen.get(key) ?? 0) + 1);
  }
  return [...seen].filter(([, n]) => n > 1).map(([key]) => key);
}

/** Whether a reply text gets a spintax preview. */
export function wantsPreview(text) {
  return text !== "" && /[{}]/.test(text);
}

/** Whether the form holds input worth asking about before it is thrown away. */
export function formChanged(form, original) {
  return JSON.stringify(ruleBody(form)) !== JSON.stringify(ruleBody(original));
}
