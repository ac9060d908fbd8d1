import { HttpError, ok } from "../http/envelope.js";
import { devicesFor } from "../store/queries.js";
import { AI_DEFAULTS, AI_LIMITS, blankSettings } from "../seed/ai.js";
import { decide } from "./ai-playground.js";
import { fieldError, readRequest, text } from "./campaigns-input.js";

// The AI assistant: settings for the organisation and per number, knowledge (FAQs and PDF
// documents, with their limits), a playground that spends a daily quota, and the history of
// the assistant's decisions.
const AI = "org.ai.manage";
const TONES = ["santai", "formal", "akrab"];
const SOURCES = ["both", "faq", "pdf"];
const REPLIES_PAGE = 50;
export const AI_TIMING = { pdf_ms: 1500 };
const TEXT_LIMITS = {
  name: 50,
  business_name: 100,
  business_description: 1000,
  opener: 1000,
  handover_text: 500,
  off_topic_text: 500,
  instructions: 1000,
};

function aiOf(ctx) {
  const ai = ctx.store.db.ai[ctx.org.id];
  if (!ai) throw new HttpError(404, "Data tidak ditemukan");
  return ai;
}

function deviceJid(ctx, jid, { optional = false } = {}) {
  if (optional && (jid === "" || jid === undefined || jid === null)) return "";
  const found = devicesFor(ctx.store.db, ctx.org.id, ctx.member).find((d) => d.jid === jid);
  if (!found) throw fieldError("device_jid", "Perangkat tidak ditemukan.");
  return found.jid;
}

// A settings set from a body: every text within its limit, tone and source from their lists
// ("" allowed for a device set), the reply limit 0–32767.
function settingsOf(body, { device }) {
  const out = blankSettings();
  for (const [key, max] of Object.entries(TEXT_LIMITS)) out[key] = text(body, key, key, { max });
  const tone = body.tone ?? "";
  if (!(TONES.includes(tone) || (device && tone === "")))
    throw fieldError("tone", "Gaya bahasa tidak valid.");
  const source = body.knowledge_source ?? "";
  if (!(SOURCES.includes(source) || (device && source === ""))) {
    throw fieldError("knowledge_source", "Sumber jawaban tidak valid.");
  }
  const limit = body.max_replies_per_hour ?? 0;
  if (!Number.isInteger(limit) || limit < 0 || limit > 32767) {
    throw fieldError("max_replies_per_hour", "Batas balasan harus 0–32767.");
  }
  return { ...out, tone, knowledge_source: source, max_replies_per_hour: limit };
}

// What a number uses: its own values, else the organisation's, else the built-in ones.
export function effective(ai, jid) {
  const own = (jid && ai.devices[jid]) || {};
  const out = {};
  for (const key of Object.keys(AI_DEFAULTS)) {
    const pick = [own[key], ai.settings[key], AI_DEFAULTS[key]].find(
      (v) => v !== "" && v !== 0 && v !== undefined,
    );
    out[key] = pick ?? AI_DEFAULTS[key];
  }
  return out;
}

function faqChars(ai, jid) {
  return ai.knowledge
    .filter((k) => k.kind === "faq" && (k.device_jid === "" || k.device_jid === jid))
    .reduce((n, k) => n + [...k.title].length + [...k.body].length, 0);
}

// The longest FAQ text any one number reads: the FAQs for all numbers plus its own.
function longestFaqs(ai) {
  const jids = new Set(ai.knowledge.map((k) => k.device_jid));
  return Math.max(0, ...[...jids].map((j) => faqChars(ai, j)));
}

function usage(ai) {
  const docs = ai.knowledge.filter((k) => k.kind === "pdf");
  return {
    faq_chars: longestFaqs(ai),
    pdfs: docs.length,
    chunks: docs.reduce((n, d) => n + d.chunk_count, 0),
  };
}

function settingsView(ctx) {
  const ai = aiOf(ctx);
  return ok({
    configured: ai.configured,
    settings: structuredClone(ai.settings),
    defaults: { ...AI_DEFAULTS },
    devices: Object.values(ai.devices).map((d) => structuredClone(d)),
    usage: usage(ai),
    limits: { ...AI_LIMITS },
    pdf_enabled: ai.pdf_enabled,
    playground_left: ai.playground_left,
    unlimited: ai.unlimited,
    credits: ai.credits,
    credits_expire_at: ai.credits_expire_at,
    credits_expiring: ai.credits_expiring,
  });
}

async function saveSettings(ctx) {
  const { body } = await readRequest(ctx);
  aiOf(ctx).settings = settingsOf(body, { device: false });
  return ok(null);
}

async function saveDevice(ctx) {
  const { body } = await readRequest(ctx);
  const jid = deviceJid(ctx, body.device_jid);
  if (typeof body.enabled !== "boolean")
    throw fieldError("enabled", "enabled harus bernilai true atau false.");
  aiOf(ctx).devices[jid] = {
    ...settingsOf(body, { device: true }),
    device_jid: jid,
    enabled: body.enabled,
  };
  return ok(null);
}

function knowledgeView(k) {
  const view = { id: k.id, title: k.title, body: k.body, device_jid: k.device_jid };
  if (k.kind === "pdf") {
    Object.assign(view, {
      pages: k.pages,
      size_bytes: k.size_bytes,
      chunk_count: k.chunk_count,
      f_created_at: new Date(k.created_ms).toLocaleString("id-ID", {
        dateStyle: "medium",
        timeStyle: "short",
      }),
    });
  }
  return view;
}

function knowledge(ctx) {
  const kind = ctx.query.get("kind") ?? "faq";
  if (!["faq", "pdf"].includes(kind)) throw fieldError("kind", "Jenis knowledge tidak valid.");
  return ok(
    aiOf(ctx)
      .knowledge.filter((k) => k.kind === kind)
      .map(knowledgeView),
  );
}

async function saveFaq(ctx) {
  const { body } = await readRequest(ctx);
  const ai = aiOf(ctx);
  const question = text(body, "question", "Pertanyaan", { required: true, max: 500 }).trim();
  const answer = text(body, "answer", "Jawaban", { required: true, max: 2000 }).trim();
  const jid = deviceJid(ctx, body.device_jid, { optional: true });
  const existing = ctx.params.id
    ? ai.knowledge.find((k) => k.kind === "faq" && String(k.id) === ctx.params.id)
    : null;
  if (ctx.params.id && !existing) throw new HttpError(404, "FAQ tidak ditemukan");
  const before = existing ? { ...existing } : null;
  const faq = existing ?? { id: ++ctx.store.db.ai.seq, kind: "faq" };
  Object.assign(faq, { title: question, body: answer, device_jid: jid });
  if (!existing) ai.knowledge.push(faq);
  if (longestFaqs(ai) > AI_LIMITS.faq_chars) {
    if (before) Object.assign(faq, before);
    else ai.knowledge.pop();
    throw fieldError(
      "answer",
      `Panjang FAQ per device maksimal ${AI_LIMITS.faq_chars.toLocaleString("id-ID")} karakter.`,
    );
  }
  return ok(knowledgeView(faq));
}

function removeKnowledge(ctx) {
  const ai = aiOf(ctx);
  const at = ai.knowledge.findIndex((k) => String(k.id) === ctx.params.id);
  if (at < 0) throw new HttpError(404, "Knowledge tidak ditemukan");
  ai.knowledge.splice(at, 1);
  return ok(null);
}

// A PDF takes a while to read; pages and parts follow from its size.
async function uploadDocument(ctx) {
  const ai = aiOf(ctx);
  if (!ai.pdf_enabled) throw new HttpError(403, "Upload PDF belum diaktifkan di server.");
  const type = ctx.req.headers["content-type"] ?? "";
  if (!type.startsWith("multipart/form-data")) throw fieldError("file", "File wajib diunggah.");
  const form = await new Response(ctx.rawBody, { headers: { "content-type": type } }).formData();
  const file = form.get("file");
  if (!file || typeof file === "string") throw fieldError("file", "File wajib diunggah.");
  if (!/\.pdf$/i.test(file.name)) throw fieldError("file", "File harus PDF.");
  if (file.size > AI_LIMITS.pdf_bytes) throw fieldError("file", "Ukuran PDF melebihi batas.");
  const jid = deviceJid(ctx, String(form.get("device_jid") ?? ""), { optional: true });
  const pages = Math.max(1, Math.ceil(file.size / 30_000));
  if (pages > AI_LIMITS.pdf_pages)
    throw fieldError("file", `PDF maksimal ${AI_LIMITS.pdf_pages} halaman.`);
  await new Promise((resolve) => setTimeout(resolve, AI_TIMING.pdf_ms));
  const same = ai.knowledge.findIndex((k) => k.kind === "pdf" && k.title === file.name);
  const others = ai.knowledge.filter((k, i) => k.kind === "pdf" && i !== same);
  if (others.length >= AI_LIMITS.pdfs)
    throw fieldError("file", `Maksimal ${AI_LIMITS.pdfs} dokumen PDF.`);
  const doc = {
    id: ++ctx.store.db.ai.seq,
    kind: "pdf",
    title: file.name,
    body: "",
    device_jid: jid,
    pages,
    size_bytes: file.size,
    chunk_count: pages * 2,
    created_ms: Date.now(),
  };
  if (same >= 0) ai.knowledge.splice(same, 1, doc);
  else ai.knowledge.push(doc);
  return ok(knowledgeView(doc));
}

async function playground(ctx) {
  const ai = aiOf(ctx);
  if (!ai.configured) throw new HttpError(503, "Asisten AI belum dikonfigurasi di server.");
  const { body } = await readRequest(ctx);
  const message = text(body, "message", "Pesan", { required: true, max: 1000 });
  const jid = deviceJid(ctx, body.device_jid, { optional: true });
  const history = Array.isArray(body.history) ? body.history : [];
  if (ai.playground_left !== null && ai.playground_left <= 0) {
    throw new HttpError(429, "Kuota uji coba hari ini sudah habis.");
  }
  const settings = effective(ai, jid);
  const reads = (k) => k.device_jid === "" || k.device_jid === jid;
  const answer = decide(message, {
    settings,
    faqs: ai.knowledge.filter((k) => k.kind === "faq" && reads(k)),
    docs: ai.knowledge.filter((k) => k.kind === "pdf" && reads(k)),
    started: history.some((m) => m?.from === "ai"),
  });
  if (ai.playground_left !== null) ai.playground_left -= 1;
  return ok({ ...answer, playground_left: ai.playground_left });
}

function replies(ctx) {
  const before = Number(ctx.query.get("before") ?? "");
  const all = [...aiOf(ctx).replies].sort((a, b) => b.id - a.id);
  const page = all.filter((r) => !(before > 0) || r.id < before).slice(0, REPLIES_PAGE);
  return ok(page.map((r) => ({ ...r })));
}

export function aiRoutes({ http: router }) {
  const rights = { permission: AI };
  router.get("/api/org/ai/settings", settingsView, rights);
  router.put("/api/org/ai/settings", saveSettings, rights);
  router.put("/api/org/ai/device-settings", saveDevice, rights);
  router.get("/api/org/ai/knowledge", knowledge, rights);
  router.post("/api/org/ai/faqs", saveFaq, rights);
  router.put("/api/org/ai/faqs/:id", saveFaq, rights);
  router.delete("/api/org/ai/knowledge/:id", removeKnowledge, rights);
  router.post("/api/org/ai/documents", uploadDocument, rights);
  router.post("/api/org/ai/playground", playground, rights);
  router.get("/api/org/ai/replies", replies, rights);
}
