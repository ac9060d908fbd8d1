import { BATIK_ORG_ID, KLINIK_ORG_ID } from "./orgs.js";
import { AGENT_ID, CS_ID, OWNER_ID, SUPERVISOR_ID } from "./users.js";

// The histories behind the report tabs: messages sent from the numbers, one-time codes
// registered by the organisation's own applications, and the audit log. Times are
// kept in milliseconds relative to the moment of the seed, so the data always looks recent.
const SHOP = "6281234567890@s.whatsapp.net";
const WAREHOUSE = "6285711223344@s.whatsapp.net";
const CLINIC = "6281398765432@s.whatsapp.net";
const MIN = 60_000;
const HOUR = 60 * MIN;

const CUSTOMERS = [
  ["6281311220001@s.whatsapp.net", "Budi Santoso"],
  ["6281311220002@s.whatsapp.net", "Siti Rahayu"],
  ["6281311220003:12@s.whatsapp.net", ""],
  ["120363041122334455@g.us", "Reseller Batik Jateng"],
  ["6281311220005@s.whatsapp.net", "Ahmad Fauzi"],
  ["6281311220006@s.whatsapp.net", "Dewi Lestari"],
];

const SENDERS = [
  ["dashboard", "Rina Kusumawati"],
  ["dashboard", "Yoga Pratama"],
  ["api", "Integrasi Toko"],
  ["auto_reply", ""],
  ["broadcast", "Rina Kusumawati"],
  ["flow", ""],
  ["csat", ""],
  ["dashboard", ""],
  ["", ""],
];

const TEXTS = [
  "Terima kasih, pesanan Anda sudah kami proses.",
  "Resi pengiriman: JNE 0123456789",
  "Halo! Ada yang bisa kami bantu?",
  "Katalog batik tulis terbaru terlampir.",
  "Pembayaran sudah kami terima ✓",
  "Mohon ditunggu, kami cek stoknya dulu ya.",
  "Promo akhir tahun: diskon 20% untuk semua kain.",
];

const MEDIA = ["", "", "", "image", "", "document", "", "sticker"];

function sentRows(orgId, devices, count) {
  const rows = [];
  for (let i = 0; i < count; i += 1) {
    const [chatJid, chatName] = CUSTOMERS[i % CUSTOMERS.length];
    const [via, by] = SENDERS[i % SENDERS.length];
    const device = devices[i % devices.length];
    rows.push({
      id: `${orgId.slice(0, 4)}-sent-${i + 1}`,
      org_id: orgId,
      created_ms: -(i * 37 + 2) * MIN,
      sent_via: via,
      sent_by_name: by,
      device_jid: device.jid,
      device_name: device.name,
      chat_jid: chatJid,
      chat_name: chatName,
      media_type: MEDIA[i % MEDIA.length],
      text: TEXTS[i % TEXTS.length],
      // Every third message is never read; the rest move on after these delays.
      delivered_after_ms: 20_000,
      read_after_ms: i % 3 === 2 ? null : 90_000,
    });
  }
  return rows;
}

function verificationRows(orgId, device, count) {
  const rows = [];
  for (let i = 0; i < count; i += 1) {
    const created = -(i * 53 + 30) * MIN;
    const confirmed = i % 3 !== 1;
    rows.push({
      id: `${orgId.slice(0, 4)}-otp-${i + 1}`,
      org_id: orgId,
      created_ms: created,
      device_jid: device,
      code: `PLS-${String(482913 + i * 7919).slice(-6)}`,
      reference: i % 4 === 3 ? "" : `order-${1200 + i}`,
      phone: i % 2 === 0 ? `62812${String(3400000 + i * 17)}` : "",
      expires_ms: created + 15 * MIN,
      confirm_ms: confirmed ? created + 2 * MIN : null,
      confirmed_phone: confirmed ? `62812${String(3400000 + i * 17)}` : "",
    });
  }
  return rows;
}

const ACTIONS = [
  ["member", "message.sent", "POST", "/api/wa/messages", 200, '{"text":"Halo"}'],
  ["member", "chat.assigned", "PATCH", "/api/wa/chats/assign", 200, ""],
  ["api_key", "message.sent", "POST", "/api/wa/messages", 200, '{"text":"Kode OTP"}'],
  ["member", "contact.saved", "PUT", "/api/org/contacts", 422, '{"email":"salah"}'],
  ["member", "broadcast.created", "POST", "/api/org/broadcasts", 200, ""],
  ["member", "api_key.created", "POST", "/api/org/api-keys", 200, ""],
  ["member", "member.role_changed", "PATCH", "/api/org/members/4", 200, ""],
  ["former", "note.created", "POST", "/api/wa/chats/notes", 200, ""],
  ["member", "custom action", "POST", "/api/org/things", 500, ""],
];

const ACTORS = [
  { user_id: OWNER_ID, name: "Rina Kusumawati", email: "owner@demo.test" },
  { user_id: SUPERVISOR_ID, name: "Sinta Maharani", email: "supervisor@demo.test" },
  { user_id: CS_ID, name: "Yoga Pratama", email: "cs@demo.test" },
  { user_id: AGENT_ID, name: "Dimas Prasetyo", email: "agent@demo.test" },
];

function activityRows(orgId, count) {
  const rows = [];
  for (let i = 0; i < count; i += 1) {
    const [kind, action, method, path, status, body] = ACTIONS[i % ACTIONS.length];
    const member = ACTORS[i % ACTORS.length];
    let actor;
    if (kind === "api_key") actor = { name: "Integrasi Toko", email: "", type: "api_key" };
    else if (kind === "former") actor = { name: "", email: "", type: "user" };
    else actor = { name: member.name, email: member.email, type: "user" };
    rows.push({
      id: i + 1,
      org_id: orgId,
      created_ms: -(i * 97 + 5) * MIN,
      user_id: kind === "member" ? member.user_id : null,
      actor,
      action,
      request_body: body,
      method,
      path,
      status_code: status,
    });
  }
  return rows;
}

export function seedReports() {
  const batik = [
    { jid: SHOP, name: "CS Toko Online" },
    { jid: WAREHOUSE, name: "Gudang Pekalongan" },
  ];
  return {
    sent: [
      ...sentRows(BATIK_ORG_ID, batik, 34),
      ...sentRows(KLINIK_ORG_ID, [{ jid: CLINIC, name: "Pendaftaran Pasien" }], 6),
    ],
    verifications: [
      ...verificationRows(BATIK_ORG_ID, SHOP, 14),
      ...verificationRows(KLINIK_ORG_ID, CLINIC, 3),
    ],
    activity: [...activityRows(BATIK_ORG_ID, 27), ...activityRows(KLINIK_ORG_ID, 4)],
    // When the seed was made: row times above count from here.
    seeded_at: Date.now() - HOUR / 60,
  };
}
