import { BATIK_ORG_ID, KLINIK_ORG_ID } from "./orgs.js";

// The AI assistant of each organisation: the shop has it set up with FAQs, a document and a
// history of decisions; the clinic's server has no assistant configured.
const SHOP = "6281234567890@s.whatsapp.net";
const MINUTE = 60_000;

export const AI_DEFAULTS = Object.freeze({
  name: "Asisten",
  business_name: "Toko Kami",
  business_description: "",
  tone: "santai",
  opener: "Halo kak, saya {{nama_ai}} dari {{nama_bisnis}}. Ada yang bisa dibantu?",
  handover_text: "Sebentar ya kak, saya sambungkan ke tim {{nama_bisnis}}.",
  off_topic_text: "Maaf kak, saya hanya bisa membantu soal {{nama_bisnis}}.",
  instructions: "",
  max_replies_per_hour: 20,
  knowledge_source: "both",
});

export const AI_LIMITS = Object.freeze({
  faq_chars: 20_000,
  pdfs: 5,
  chunks: 500,
  pdf_pages: 50,
  pdf_bytes: 10_485_760,
});

function blankSettings() {
  return {
    name: "",
    business_name: "",
    business_description: "",
    tone: "",
    opener: "",
    handover_text: "",
    off_topic_text: "",
    instructions: "",
    max_replies_per_hour: 0,
    knowledge_source: "",
  };
}

const QUESTIONS = [
  ["Berapa ongkir ke Bandung?", "answer", "Ongkir ke Bandung Rp12.000, sampai 2–3 hari."],
  ["Mau komplain, kain luntur", "handover", "Sebentar ya kak, saya sambungkan ke tim Batik Sekar."],
  ["Halo", "greeting", "Halo kak, saya Sekar dari Batik Sekar. Ada yang bisa dibantu?"],
  ["Siapa presiden pertama?", "off_topic", "Maaf kak, saya hanya bisa membantu soal Batik Sekar."],
];

function seedReplies(now) {
  return Array.from({ length: 60 }, (_, i) => {
    const [question, action, reply] = QUESTIONS[i % QUESTIONS.length];
    const answered = action === "answer";
    return {
      id: i + 1,
      action,
      chat_jid: `62812333${String(1000 + (i % 17))}@s.whatsapp.net`,
      created_at: new Date(now - (60 - i) * 37 * MINUTE).toISOString(),
      credits: answered ? 1 : 0,
      question,
      reply,
      reason: answered ? "Cocok dengan FAQ ongkir" : "",
      input_tokens: answered ? 812 : 0,
      output_tokens: answered ? 46 : 0,
    };
  });
}

export function seedAi(now = Date.now()) {
  return {
    seq: 100,
    [BATIK_ORG_ID]: {
      configured: true,
      pdf_enabled: true,
      settings: {
        ...blankSettings(),
        name: "Sekar",
        business_name: "Batik Sekar",
        tone: "santai",
        knowledge_source: "both",
      },
      devices: { [SHOP]: { ...blankSettings(), device_jid: SHOP, enabled: true, tone: "akrab" } },
      knowledge: [
        {
          id: 1,
          kind: "faq",
          title: "Berapa ongkir ke Bandung?",
          body: "Ongkir ke Bandung Rp12.000, sampai 2–3 hari.",
          device_jid: "",
        },
        {
          id: 2,
          kind: "faq",
          title: "Jam buka toko?",
          body: "Toko buka Senin–Sabtu pukul 09.00–17.00.",
          device_jid: "",
        },
        {
          id: 3,
          kind: "pdf",
          title: "katalog-2026.pdf",
          body: "",
          device_jid: "",
          pages: 12,
          size_bytes: 1_258_291,
          chunk_count: 24,
          created_ms: now - 2 * 24 * 60 * MINUTE,
        },
      ],
      replies: seedReplies(now),
      playground_left: 30,
      unlimited: false,
      credits: 1250,
      credits_expire_at: new Date(now + 20 * 24 * 60 * MINUTE).toISOString(),
      credits_expiring: 300,
    },
    [KLINIK_ORG_ID]: {
      configured: false,
      pdf_enabled: false,
      settings: blankSettings(),
      devices: {},
      knowledge: [],
      replies: [],
      playground_left: null,
      unlimited: false,
      credits: 0,
      credits_expire_at: null,
      credits_expiring: 0,
    },
  };
}

export { blankSettings };
