import { BATIK_ORG_ID, KLINIK_ORG_ID } from "./orgs.js";

// The organisations' inbox settings: chat labels, quick replies and the
// customer-service settings.
export function seedLabels() {
  return {
    [BATIK_ORG_ID]: [
      { id: 11, name: "pesanan-baru", color: "green" },
      { id: 12, name: "menunggu-transfer", color: "amber" },
      { id: 13, name: "sudah-bayar", color: "teal" },
      { id: 14, name: "reseller", color: "purple" },
      { id: 15, name: "komplain", color: "orange" },
      { id: 16, name: "custom-order", color: "indigo" },
      { id: 17, name: "vip", color: "pink" },
    ],
    [KLINIK_ORG_ID]: [
      { id: 21, name: "pasien-baru", color: "blue" },
      { id: 22, name: "kontrol", color: "teal" },
      { id: 23, name: "bpjs", color: "green" },
      { id: 24, name: "lab", color: "gray" },
      { id: 25, name: "rujukan", color: "orange" },
      { id: 26, name: "resep", color: "indigo" },
    ],
  };
}

export function seedQuickReplies() {
  return {
    [BATIK_ORG_ID]: [
      {
        id: 31,
        shortcut: "salam",
        text: "Halo kak, terima kasih sudah menghubungi Batik Sekar 😊 Ada yang bisa kami bantu?",
      },
      {
        id: 32,
        shortcut: "rekening",
        text: "Pembayaran bisa ke BCA 0312 445 678 atau Mandiri 137 00 1234567 a.n. CV Batik Sekar. Mohon kirim bukti transfer di sini ya kak 🙏",
      },
      {
        id: 33,
        shortcut: "ongkir",
        text: "Ongkir dihitung dari Solo sesuai berat paket. Boleh info kota tujuan dan kecamatannya kak?",
      },
      {
        id: 34,
        shortcut: "ukuran",
        text: "Panduan ukuran kemeja: M (LD 104), L (LD 110), XL (LD 116), XXL (LD 122) cm.",
      },
      { id: 35, shortcut: "resi", text: "Pesanan kakak sudah dikirim, nomor resinya: " },
      {
        id: 36,
        shortcut: "terimakasih",
        text: "Terima kasih sudah belanja di Batik Sekar, ditunggu order berikutnya kak 🙏✨",
      },
    ],
    [KLINIK_ORG_ID]: [
      {
        id: 41,
        shortcut: "jadwal",
        text: "Jadwal praktik: Poli Umum Senin–Sabtu 08.00–14.00, Poli Gigi Senin/Rabu/Jumat 13.00–17.00, UGD 24 jam.",
      },
      {
        id: 42,
        shortcut: "daftar",
        text: "Untuk pendaftaran mohon kirim: nama lengkap, tanggal lahir, nomor BPJS (jika ada), dan keluhan.",
      },
      {
        id: 43,
        shortcut: "bpjs",
        text: "Klinik menerima BPJS untuk peserta dengan faskes pertama Klinik Sehat Sentosa. Mohon bawa kartu BPJS dan KTP.",
      },
      {
        id: 44,
        shortcut: "lokasi",
        text: "Klinik Sehat Sentosa: Jl. Kaliurang Km 7 No. 21, Sleman. https://maps.app.goo.gl/sehat-sentosa",
      },
      {
        id: 45,
        shortcut: "hasil-lab",
        text: "Hasil lab sudah kami kirim. Untuk penjelasan hasil, silakan konsultasi dengan dokter ya 🙏",
      },
    ],
  };
}

export function seedCsSettings() {
  return {
    [BATIK_ORG_ID]: {
      sla_minutes: 15,
      business_hours: {
        enabled: true,
        timezone: "Asia/Jakarta",
        days: [1, 2, 3, 4, 5, 6],
        start: "09:00",
        end: "17:00",
      },
      auto_assign: true,
    },
    [KLINIK_ORG_ID]: {
      sla_minutes: 0,
      business_hours: {
        enabled: false,
        timezone: "Asia/Jakarta",
        days: [1, 2, 3, 4, 5, 6, 7],
        start: "00:00",
        end: "23:59",
      },
      auto_assign: false,
    },
  };
}
