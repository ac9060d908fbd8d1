import { plan } from "../routes/campaigns-clock.js";
import { BATIK_ORG_ID } from "./orgs.js";

// Broadcasts and stories of the shop: one finished, one gradual and running, one scheduled;
// a live story with viewers, an ended one and a scheduled one. Times follow the reset.
const SHOP = "6281234567890@s.whatsapp.net";
const HOUR = 60 * 60_000;
const DAY = 24 * HOUR;

const PEOPLE = [
  ["6281211110001", "Budi Santoso"],
  ["6281211110002", "Ani Wijaya"],
  ["6281211110003", "Customer - Iqbal Atmadja"],
  ["6281211110004", ""],
  ["6281211110099", "Rudi"],
  ["6281211110006", "Sari Dewi"],
];

function recipients(now, status = "pending", from = 0) {
  return PEOPLE.map(([phone, name], i) => ({
    phone,
    name,
    status: i < from ? status : "pending",
    ticks: i < from && status === "sent" ? (i % 2 ? "delivered" : "read") : "",
    error: "",
    sent_ms: i < from ? now - (from - i) * HOUR : null,
    due_ms: null,
    attempts: i < from ? 1 : 0,
  }));
}

function broadcast(fields) {
  return {
    org_id: BATIK_ORG_ID,
    device_jid: SHOP,
    media_mime: "",
    media_name: "",
    media: "",
    pacing: null,
    known_only: false,
    ...fields,
  };
}

export function seedCampaigns(now = Date.now()) {
  const done = broadcast({
    id: "bc0001a1b2c3d4",
    name: "Promo Lebaran",
    status: "done",
    text: "{Halo|Hai} {{nama|Kak}}, diskon Lebaran 20% untuk semua batik tulis!",
    scheduled_ms: now - 3 * DAY,
    created_ms: now - 3 * DAY,
    recipients: recipients(now - 2 * DAY, "sent", PEOPLE.length),
  });
  done.recipients[4] = {
    ...done.recipients[4],
    status: "failed",
    ticks: "",
    error: "Nomor tidak terdaftar di WhatsApp",
  };
  const paced = broadcast({
    id: "bc0002e5f6a7b8",
    name: "Katalog Batik Baru",
    status: "running",
    text: "Halo {{nama|Kak}}, katalog batik terbaru sudah tersedia.",
    pacing: {
      daily_min: 2,
      daily_max: 3,
      window_start: "08:00",
      window_end: "20:00",
      days: [1, 2, 3, 4, 5, 6],
    },
    scheduled_ms: now - DAY,
    created_ms: now - DAY,
    recipients: [
      ...recipients(now, "sent", 2),
      ...recipients(now).map((r, i) => ({
        ...r,
        phone: `62812222200${i}`,
        name: `Pelanggan ${i + 1}`,
      })),
    ],
  });
  plan(paced, now + HOUR);
  const later = broadcast({
    id: "bc0003c9d0e1f2",
    name: "Undangan Pameran",
    status: "scheduled",
    text: "Datang ke pameran batik kami akhir bulan ini ya {{nama|Kak}}!",
    scheduled_ms: now + 3 * DAY,
    created_ms: now - HOUR,
    recipients: recipients(now),
  });
  const story = (fields) => ({
    org_id: BATIK_ORG_ID,
    device_jid: SHOP,
    text: "",
    background: "#3449a2",
    media_mime: "",
    media_name: "",
    media: "",
    error: "",
    viewers: [],
    views: [],
    ...fields,
  });
  return {
    seq: 100,
    broadcasts: [later, paced, done],
    stories: [
      story({
        id: "st0001",
        status: "sent",
        text: "Koleksi batik tulis terbaru sudah datang! 🎉",
        scheduled_ms: now - 5 * HOUR,
        sent_ms: now - 5 * HOUR,
        viewers: ["6281211110001", "6281211110002", "", "6281211110006"],
      }),
      story({
        id: "st0002",
        status: "sent",
        text: "Toko libur tanggal merah.",
        background: "#0d9488",
        scheduled_ms: now - 3 * DAY,
        sent_ms: now - 3 * DAY,
        viewers: ["6281211110003"],
      }),
      story({
        id: "st0003",
        status: "scheduled",
        text: "Flash sale besok jam 10!",
        background: "#db2777",
        scheduled_ms: now + 2 * DAY,
        sent_ms: null,
      }),
    ],
  };
}
