import { BATIK_ORG_ID, KLINIK_ORG_ID } from "./orgs.js";

const SHOP_JID = "6281234567890@s.whatsapp.net";

const HINT = "Ketik {{kata}} kapan saja untuk bicara dengan tim kami.";
const ESCAPE_REPLY = "Baik, saya sambungkan ke tim kami ya. Mohon tunggu sebentar 🙏";
const AFTER_HOURS =
  "Saat ini tim kami sedang di luar jam kerja. Chat Anda sudah kami teruskan dan akan dibalas saat jam kerja dimulai.";

function rule(id, fields) {
  return {
    id,
    device_jid: "",
    type: "keyword",
    keywords: [],
    match_mode: "contains",
    schedule: { days: [1, 2, 3, 4, 5], start: "08:00", end: "17:00" },
    timezone: "Asia/Jakarta",
    use_business_hours: false,
    options: [],
    text: "",
    cooldown_minutes: 0,
    enabled: true,
    ...fields,
  };
}

function flow(id, fields) {
  return {
    id,
    name: "",
    device_jid: "",
    enabled: true,
    schedule: "always",
    trigger: [],
    escape: ["agen"],
    escape_hint: true,
    escape_hint_text: HINT,
    escape_reply: ESCAPE_REPLY,
    escape_after_hours: AFTER_HOURS,
    nodes: [],
    updated_at: "2026-12-01T09:00:00.000Z",
    ...fields,
  };
}

const orderFlow = flow("f-batik-order", {
  name: "Cek pesanan",
  device_jid: SHOP_JID,
  trigger: ["pesanan", "resi"],
  nodes: [
    { id: "n1", type: "message", text: "Halo! Saya bantu cek pesanan Kakak ya." },
    {
      id: "n2",
      type: "ask",
      text: "Nomor pesanannya berapa?",
      save: "nomor",
      validate: "number",
      min: 1,
      max: 999999,
      error: "Masukkan angka saja ya.",
    },
    {
      id: "n3",
      type: "choice",
      text: "Ada yang bisa dibantu untuk pesanan {{nomor}}?",
      save: "perlu",
      options: [
        { label: "Status kiriman", price: 0 },
        { label: "Tukar ukuran", price: 0 },
      ],
    },
    {
      id: "n4",
      type: "action",
      actions: [{ kind: "tag", tag: "cek-pesanan" }, { kind: "handover" }],
    },
  ],
});

const promoFlow = flow("f-batik-promo", {
  name: "Info promo akhir tahun",
  enabled: false,
  schedule: "outside",
  trigger: ["promo"],
  nodes: [
    { id: "n1", type: "message", text: "Promo akhir tahun: diskon 20% semua kain batik tulis!" },
    { id: "n2", type: "end" },
  ],
});

// Statistics by flow for the 30-day range; the other ranges scale them.
const STATS = {
  "f-batik-order": {
    started: 128,
    completed: 0,
    to_agent: 81,
    abandoned: 35,
    in_progress: 12,
    drop_off: [
      { node_id: "n2", abandoned: 21, escaped: 6 },
      { node_id: "n3", abandoned: 14, escaped: 3 },
      { node_id: "n9", abandoned: 2, escaped: 0 },
    ],
  },
  "f-batik-promo": {
    started: 40,
    completed: 40,
    to_agent: 0,
    abandoned: 0,
    in_progress: 0,
    drop_off: [],
  },
};

// Demo automation of each organisation: rules, flows, statistics, chats inside flows, and
// uploaded flow files.
export function seedAutomation() {
  return {
    seq: 0,
    rules: {
      [BATIK_ORG_ID]: [
        rule("r-batik-harga", {
          keywords: ["harga", "ongkir"],
          text: "{Halo|Hai} {{nama|Kak}}, daftar harga ada di katalog kami ya: batiksekar.test/katalog",
          cooldown_minutes: 5,
        }),
        rule("r-batik-away", {
          type: "away",
          device_jid: SHOP_JID,
          schedule: { days: [1, 2, 3, 4, 5, 6], start: "08:00", end: "17:00" },
          text: "Terima kasih, pesan Kakak kami balas besok pagi.",
        }),
      ],
      [KLINIK_ORG_ID]: [],
    },
    flows: {
      [BATIK_ORG_ID]: [orderFlow, promoFlow],
      [KLINIK_ORG_ID]: [],
    },
    stats: structuredClone(STATS),
    live: { "f-batik-order": 3 },
    media: new Map(),
  };
}
