// The flow document: new flows and steps, variables, warnings, jumps, undo snapshots and
// the pieces of the document that the simulator and the save check read.
import { DEFAULT_AFTER_HOURS, ERROR_DEFAULTS, exampleFlow } from "./examples.js";
import { STEP_TYPE_LABELS, cutText } from "../../format/dropoff.js";

export const NODE_TYPES = Object.freeze(
  ["message", "ask", "choice", "condition", "action", "end"].map((type) => ({
    type,
    label: STEP_TYPE_LABELS[type],
  })),
);

export const ANSWER_KINDS = Object.freeze([
  { value: "text", label: "Teks bebas" },
  { value: "number", label: "Angka" },
  { value: "email", label: "Email" },
  { value: "phone", label: "Nomor HP" },
  { value: "date", label: "Tanggal" },
]);

export const OPERATORS = Object.freeze([
  { value: ">=", label: "lebih dari atau sama (≥)" },
  { value: "<=", label: "kurang dari atau sama (≤)" },
  { value: "==", label: "sama dengan" },
  { value: "contains", label: "mengandung" },
]);

export const ACTION_KINDS = Object.freeze([
  {
    value: "crm",
    label: "Catat di CRM",
    note: "Menyimpan semua jawaban ke kartu kontak: catatan, dan email kalau ada pertanyaan email",
  },
  { value: "tag", label: "Beri tag" },
  { value: "webhook", label: "Kirim webhook" },
  {
    value: "handover",
    label: "Serahkan ke agen",
    note: 'Bot berhenti dan tidak muncul lagi di chat itu. Chat diberi label "perlu-agen", diberi catatan konteks, dan tim diberi notifikasi',
  },
]);

export const SCHEDULES = Object.freeze([
  { value: "always", label: "Selalu aktif" },
  { value: "hours", label: "Hanya saat jam kerja" },
  { value: "outside", label: "Hanya di luar jam kerja" },
]);

export const UNDO_LIMIT = 60;
export const MAX_FILE_BYTES = 33554432;

/** "n" and six random base-36 characters, not among `taken`. */
export function newNodeId(taken = new Set(), random = Math.random) {
  for (;;) {
    let id = "n";
    for (let i = 0; i < 6; i += 1) id += Math.floor(random() * 36).toString(36);
    if (!taken.has(id)) return id;
  }
}

/** The base when no step saves to it, else the base followed by the first unused 2, 3, … */
export function freeName(nodes, base) {
  const used = new Set(nodes.map((n) => n.save).filter(Boolean));
  if (!used.has(base)) return base;
  for (let i = 2; ; i += 1) if (!used.has(`${base}${i}`)) return `${base}${i}`;
}

/** The variables available before step `index` (all steps when index is the length). */
export function variablesAt(nodes, index = nodes.length) {
  const names = [];
  let priced = false;
  let numberAsk = false;
  for (const node of nodes.slice(0, index)) {
    if (
      (node.type === "ask" || node.type === "choice") &&
      node.save &&
      !names.includes(node.save)
    ) {
      names.push(node.save);
    }
    if (node.type === "choice" && (node.options ?? []).some((o) => Number(o.price) > 0))
      priced = true;
    if (node.type === "ask" && node.validate === "number") numberAsk = true;
  }
  if (priced) names.push("harga");
  if (priced && numberAsk) names.push("total");
  return names;
}

/** A new step of that type at `index` among `nodes`. */
export function newNode(type, nodes, taken = new Set(nodes.map((n) => n.id))) {
  const id = newNodeId(taken);
  switch (type) {
    case "ask":
      return {
        id,
        type,
        text: "",
        save: freeName(nodes, "jawaban"),
        validate: "text",
        min: 1,
        max: 20,
        error: "",
      };
    case "choice":
      return {
        id,
        type,
        text: "",
        save: freeName(nodes, "pilihan"),
        options: [
          { label: "", price: 0 },
          { label: "", price: 0 },
        ],
      };
    case "condition":
      return {
        id,
        type,
        var: variablesAt(nodes)[0] ?? "",
        op: ">=",
        value: "1",
        then: "",
        else: "",
      };
    case "action":
      return { id, type, actions: [{ kind: "tag", tag: "" }] };
    case "end":
      return { id, type };
    default:
      return { id, type: "message", text: "" };
  }
}

const VAR_USE = /\{\{(\w+)\}\}/g;

/** The warnings under step `index`, in the editor's order. */
export function nodeWarnings(nodes, index) {
  const node = nodes[index];
  const known = variablesAt(nodes, index);
  const out = [];
  if (["message", "ask", "choice"].includes(node.type)) {
    const texts = [node.text ?? "", node.type === "ask" ? (node.error ?? "") : ""];
    const missing = [];
    for (const text of texts) {
      for (const [, name] of text.matchAll(VAR_USE)) {
        if (!known.includes(name) && !missing.includes(name)) missing.push(name);
      }
    }
    for (const name of missing)
      out.push(`Variabel {{${name}}} belum disimpan di langkah sebelumnya`);
  }
  if (node.type === "condition" && !known.includes(node.var)) {
    out.push("Pilih variabel yang diperiksa dari langkah sebelumnya");
  }
  if (node.type === "ask" || node.type === "choice") {
    if (!node.save) out.push("Nama variabel masih kosong");
    else if (
      nodes.some(
        (n, i) => i !== index && (n.type === "ask" || n.type === "choice") && n.save === node.save,
      )
    ) {
      out.push(`Nama variabel "${node.save}" dipakai di langkah lain`);
    }
  }
  return out;
}

/** "3. Tanya · Boleh tahu nama…", the label of a step in the jump choices. */
export function jumpLabel(node, index) {
  const head = `${index + 1}. ${STEP_TYPE_LABELS[node.type] ?? node.type}`;
  return node.text ? `${head} · ${cutText(node.text, 28)}` : head;
}

/** A number input's value as a whole number, 0 or more; anything not finite gives 0. */
export function wholeNumber(value) {
  const n = Number(value);
  if (!Number.isFinite(n)) return 0;
  return Math.max(0, Math.trunc(n));
}

/** A new flow: the "lead" example, on every device, switched on, always. */
export function newFlow() {
  return {
    ...exampleFlow("lead"),
    device_jid: "",
    enabled: true,
    schedule: "always",
    escape_after_hours: DEFAULT_AFTER_HOURS,
  };
}

// Every key that loading an example replaces; an undo snapshot holds them all, so undoing an
// example brings back the hint and escape reply as well as the words and steps.
const SNAPSHOT_KEYS = [
  "trigger",
  "escape",
  "escape_hint",
  "escape_hint_text",
  "escape_reply",
  "nodes",
];

export function snapshotOf(doc) {
  return JSON.stringify(Object.fromEntries(SNAPSHOT_KEYS.map((k) => [k, doc[k]])));
}

export function restoreSnapshot(doc, snapshot) {
  const saved = JSON.parse(snapshot);
  for (const key of SNAPSHOT_KEYS) if (key in saved) doc[key] = saved[key];
}

/** The history after pushing a snapshot: the oldest goes past the limit. */
export function pushHistory(history, snapshot) {
  const next = [...history, snapshot];
  return next.length > UNDO_LIMIT ? next.slice(next.length - UNDO_LIMIT) : next;
}

/**
 * Loads an example into the document. Its steps get fresh ids unlike any step of the
 * document or any id the saved flow had, so chats waiting at a saved step never land on an
 * unrelated example step and the save sees the old steps as deleted.
 */
export function applyExample(doc, key, usedIds = []) {
  const taken = new Set([...usedIds, ...(doc.nodes ?? []).map((n) => n.id)]);
  const example = exampleFlow(key, () => {
    const id = newNodeId(taken);
    taken.add(id);
    return id;
  });
  const { name, ...replaced } = example;
  Object.assign(doc, replaced);
  if (!String(doc.name ?? "").trim()) doc.name = name;
}

/** Removes step `index` and clears every jump that led to it. */
export function deleteNode(nodes, index) {
  const [gone] = nodes.splice(index, 1);
  for (const node of nodes) {
    if (node.type !== "condition") continue;
    if (node.then === gone.id) node.then = "";
    if (node.else === gone.id) node.else = "";
  }
  return gone;
}

/** The answer kind change: a blank error gets the kind's default. */
export function setAnswerKind(node, kind) {
  node.validate = kind;
  if (kind !== "text" && !String(node.error ?? "").trim()) node.error = ERROR_DEFAULTS[kind] ?? "";
}

/** Changing an action's kind keeps the former kind's keys and fills what the new one needs. */
export function setActionKind(action, kind) {
  action.kind = kind;
  if (kind === "tag" && action.tag === undefined) action.tag = "";
  if (kind === "webhook" && !action.url) action.url = "https://";
}

export function newAction(kind) {
  if (kind === "tag") return { kind, tag: "" };
  if (kind === "webhook") return { kind, url: "https://" };
  return { kind };
}

/** Saved step ids no longer in the document. */
export function removedIds(savedIds, nodes) {
  const now = new Set(nodes.map((n) => n.id));
  return savedIds.filter((id) => !now.has(id));
}

/** The document as sent: everything but `id`. */
export function documentBody(doc) {
  const { id: _id, ...body } = doc;
  return body;
}

/** A file shows as a thumbnail when it is an image other than SVG. */
export function isThumbnail(file) {
  const mime = String(file?.mime ?? "");
  return mime.startsWith("image/") && mime !== "image/svg+xml";
}
