import { makeMessage } from "./inbox-threads.js";

// A reseller who has ordered every few days for months: a thread long enough to
// page through. Four photos of one burst share a send time and straddle the
// boundary of the first two pages (50 messages each), so paging that ignores
// before_id loses two of them.
export const LONG_CHAT_MESSAGES = 320;
export const LONG_CHAT_BURST = { newestIndex: 48, size: 4 };

const MOTIFS = ["kawung", "parang", "truntum", "sidomukti", "mega mendung", "sekar jagad", "lasem"];
const CYCLE = [
  ["c", "Mas, order lagi ya: {n} kodi {motif}, campur warna"],
  ["a", "Siap bu, {n} kodi {motif} kami siapkan. Total Rp {total}."],
  ["c", "[image] Bukti transfer order {motif}"],
  ["a", "Dana sudah masuk bu, terima kasih 🙏 Dikirim sore ini."],
  ["c", "Resinya nanti kirim di sini ya mas"],
  ["a", "Resi kargo Dakota: DKT{resi}, estimasi 2 hari."],
  ["c", "Sudah sampai mas, aman semua 👍"],
  ["c", "Motif {motif} laris di toko, minggu depan kemungkinan repeat order"],
];

function rupiah(value) {
  return value.toLocaleString("id-ID");
}

export function longThread(inbox, { deviceJid, chatJid, name, agent, lastAt }) {
  const { rng } = inbox;
  const lines = [];
  for (let cycle = 0; lines.length < LONG_CHAT_MESSAGES; cycle += 1) {
    const motif = MOTIFS[cycle % MOTIFS.length];
    const n = 1 + (cycle % 4);
    for (const [who, template] of CYCLE) {
      if (lines.length === LONG_CHAT_MESSAGES) break;
      const text = template
        .replace("{n}", String(n))
        .replaceAll("{motif}", motif)
        .replace("{total}", rupiah(n * 20 * 92_000))
        .replace("{resi}", rng.digits(9));
      lines.push([who, text]);
    }
  }
  // Times from the newest backwards, one to ten hours apart.
  const times = new Array(lines.length);
  let at = lastAt;
  for (let i = lines.length - 1; i >= 0; i -= 1) {
    times[i] = at;
    at -= rng.between(60, 600) * 60_000;
  }
  const burstEnd = lines.length - 1 - LONG_CHAT_BURST.newestIndex;
  const burstStart = burstEnd - LONG_CHAT_BURST.size + 1;
  for (let i = burstStart; i <= burstEnd; i += 1) {
    lines[i] = ["c", `[image] Foto stok di toko ${i - burstStart + 1}/${LONG_CHAT_BURST.size}`];
    times[i] = times[burstStart];
  }
  return lines.map(([who, text], i) =>
    makeMessage(inbox, {
      device_jid: deviceJid,
      chat_jid: chatJid,
      from_me: who === "a",
      text,
      at: times[i],
      sent_by_name: who === "a" ? agent : "",
      sender_name: who === "a" ? "" : name,
      sender_jid: who === "a" ? "" : chatJid,
      starred: text.startsWith("Resi") && i > lines.length - 40,
    }),
  );
}
