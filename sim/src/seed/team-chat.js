import { BATIK_ORG_ID } from "./orgs.js";
import { AGENT_ID, CS_ID, OWNER_ID, SUPERVISOR_ID } from "./users.js";

// The organisations' internal messenger: a shared thread per organisation and private
// threads between colleagues. `reads` maps "org|user|peer" to the id the user has read up
// to ("" as peer for the shared thread). Times are relative to the reset.
const MINUTE = 60_000;
const SHOP = "6281234567890@s.whatsapp.net";

const SCRIPT = [
  // [minutes ago, sender, recipient (null: everyone), body, attached chat]
  [26 * 60, OWNER_ID, null, "Selamat pagi tim 🙏 Hari ini stok kemeja sogan ukuran L tinggal 6."],
  [25 * 60, SUPERVISOR_ID, null, "Siap bu, nanti saya info ke pelanggan yang tanya."],
  [
    24 * 60,
    CS_ID,
    null,
    "Ada pelanggan minta harga grosir 20 pcs, siapa yang pegang reseller?",
    ["6281970523951@s.whatsapp.net", "Hartini (Reseller Solo)"],
  ],
  [23 * 60, OWNER_ID, CS_ID, "Yoga, untuk grosir kasih diskon 10% saja ya."],
  [22 * 60, CS_ID, OWNER_ID, "Baik bu, sudah saya sampaikan."],
  [180, SUPERVISOR_ID, AGENT_ID, "Dimas, tolong cek resi JNE pesanan kemarin sore."],
  [95, OWNER_ID, AGENT_ID, "Dimas, paket ke Bandung sudah dikirim?"],
  [40, SUPERVISOR_ID, null, "Jangan lupa rekap pesanan sebelum jam 4 sore ya 🙏"],
  [12, CS_ID, null, "Pelanggan dari Surabaya tanya motif parang, ada fotonya?"],
];

export function seedTeamChat(now = Date.now()) {
  const base = Math.floor(now / MINUTE) * MINUTE;
  const messages = SCRIPT.map(([ago, sender, recipient, body, chat], n) => ({
    id: n + 1,
    organization_id: BATIK_ORG_ID,
    sender_id: sender,
    recipient_id: recipient,
    body,
    device_jid: chat ? SHOP : "",
    chat_jid: chat?.[0] ?? "",
    chat_name: chat?.[1] ?? "",
    created_at: new Date(base - ago * MINUTE).toISOString(),
  }));
  // Everyone has read the first three shared messages and their own private threads up to
  // the fifth message; the newer ones stay unread.
  const reads = {};
  for (const user of [OWNER_ID, AGENT_ID, SUPERVISOR_ID, CS_ID]) {
    reads[`${BATIK_ORG_ID}|${user}|`] = 3;
    for (const peer of [OWNER_ID, AGENT_ID, SUPERVISOR_ID, CS_ID]) {
      if (peer !== user) reads[`${BATIK_ORG_ID}|${user}|${peer}`] = 5;
    }
  }
  return { seq: messages.length, messages, reads };
}
