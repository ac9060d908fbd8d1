// The assistant's decision for one message, worked out the same way every time: greetings and
// requests for a person need no AI; otherwise the FAQs (and document parts) are scored by
// shared words and the best one answers when it scores at least MIN_SCORE.
export const MIN_SCORE = 0.5;

const STOP = new Set([
  "yang",
  "dan",
  "ini",
  "itu",
  "kak",
  "mau",
  "apa",
  "ada",
  "dong",
  "ya",
  "saya",
  "aku",
  "min",
  "kah",
  "nya",
]);
const GREETING =
  /^(halo|hai|hi|hallo|pagi|siang|sore|malam|selamat (pagi|siang|sore|malam)|assalamualaikum|permisi)\b/i;
const HANDOVER = /\b(komplain|kecewa|agen|admin|manusia|orang asli|telepon)\b/i;
const OFF_TOPIC = /\b(presiden|politik|pemilu|tugas sekolah|pr matematika|cuaca|resep masakan)\b/i;

export function words(text) {
  return new Set(
    String(text ?? "")
      .toLowerCase()
      .split(/[^\p{L}\p{N}]+/u)
      .filter((w) => w.length >= 3 && !STOP.has(w)),
  );
}

export function score(message, title) {
  const asked = words(message);
  const known = words(title);
  if (known.size === 0) return 0;
  let shared = 0;
  for (const w of known) if (asked.has(w)) shared += 1;
  return Math.round((shared / known.size) * 100) / 100;
}

export function fill(text, settings) {
  return text
    .replaceAll("{{nama_ai}}", settings.name)
    .replaceAll("{{nama_bisnis}}", settings.business_name);
}

/**
 * {messages, action, reason, faqs, chunks, min_score, input_tokens, output_tokens} for a
 * message, given the effective settings, the FAQs and documents the device reads, and whether
 * the conversation already has an assistant message.
 */
export function decide(message, { settings, faqs, docs, started }) {
  const opener = started ? [] : [fill(settings.opener, settings)];
  const base = {
    faqs: faqs.length,
    chunks: [],
    min_score: MIN_SCORE,
    input_tokens: 0,
    output_tokens: 0,
  };
  const trimmed = message.trim();
  if (GREETING.test(trimmed) && trimmed.split(/\s+/).length <= 3) {
    return { ...base, action: "greeting", reason: "Sapaan", messages: opener };
  }
  if (HANDOVER.test(trimmed)) {
    return {
      ...base,
      action: "handover",
      reason: "Pelanggan ingin bicara dengan tim",
      messages: [fill(settings.handover_text, settings)],
    };
  }
  const useFaq = settings.knowledge_source !== "pdf";
  const usePdf = settings.knowledge_source !== "faq";
  const scored = [
    ...(useFaq ? faqs : []).map((f) => ({
      kind: "faq",
      title: f.title,
      content: f.body,
      score: score(trimmed, f.title),
    })),
    ...(usePdf ? docs : []).map((d) => ({
      kind: "pdf",
      title: d.title,
      content: `Bagian 1 dari ${d.title}`,
      score: score(trimmed, d.title),
    })),
  ].sort((a, b) => b.score - a.score);
  const chunks = scored.slice(0, 3);
  const faqChars = faqs.reduce((n, f) => n + f.title.length + f.body.length, 0);
  const tokens = { input_tokens: 180 + Math.ceil(faqChars / 4) + Math.ceil(trimmed.length / 4) };
  if (OFF_TOPIC.test(trimmed)) {
    return {
      ...base,
      ...tokens,
      output_tokens: 12,
      chunks,
      action: "off_topic",
      reason: "Pertanyaan di luar topik bisnis",
      messages: [fill(settings.off_topic_text, settings)],
    };
  }
  const best = chunks[0];
  if (best && best.score >= MIN_SCORE) {
    return {
      ...base,
      ...tokens,
      output_tokens: Math.ceil(best.content.length / 4),
      chunks,
      action: "answer",
      reason: `Cocok dengan ${best.kind === "pdf" ? "dokumen" : "FAQ"} "${best.title}"`,
      messages: [...opener, best.content],
    };
  }
  return {
    ...base,
    ...tokens,
    output_tokens: 10,
    chunks,
    action: "handover",
    reason: "Tidak ada jawaban di knowledge",
    messages: [fill(settings.handover_text, settings)],
  };
}
