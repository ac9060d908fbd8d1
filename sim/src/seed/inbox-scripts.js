// Conversations of the demo inbox, one list per kind of number. A line starts
// with "c:" (the customer) or "a:" (our agent); a media line carries its tag
// ("[image] caption"). "{nama}" becomes the customer's first name.

export const BATIK_SHOP_SCRIPTS = [
  {
    labels: ["pesanan-baru"],
    lines: [
      "c: Halo kak, batik tulis motif parang rusak masih ada? 🙏",
      "a: Halo kak {nama} 😊 Masih ada kak, tersedia warna sogan dan biru indigo.",
      "c: [image] Yang seperti ini kak, lihat di IG kemarin",
      "a: Betul kak, itu yang sogan. Harganya Rp 850.000, bahan katun primisima.",
      "c: Ukuran kainnya berapa kak?",
      "a: 2 x 1,15 meter kak, cukup untuk kemeja lengan panjang ukuran XL.",
      "c: Oke kak saya ambil satu ya. Kirim ke Surabaya ongkirnya berapa?",
    ],
  },
  {
    labels: ["menunggu-transfer"],
    lines: [
      "c: Kak, kemeja batik cap pria ukuran L ready?",
      "a: Ready kak {nama}, motif kawung dan truntum. Mau yang mana?",
      "c: Kawung kak, 2 pcs",
      "a: Siap kak. Total Rp 570.000 + ongkir JNE REG ke Bandung Rp 28.000 = Rp 598.000 ya kak.",
      "a: Pembayaran bisa ke BCA 0312 445 678 a.n. CV Batik Sekar 🙏",
      "c: Oke kak nanti sore saya transfer",
    ],
  },
  {
    labels: ["sudah-bayar"],
    lines: [
      "c: [image] Sudah transfer ya kak, ini buktinya",
      "a: Terima kasih kak {nama}, pembayaran sudah kami terima ✅",
      "a: Pesanan dikirim besok pagi, resi kami kabari di sini ya.",
      "c: Siap kak makasih 🙏🙏",
      "a: [document] Invoice-INV-2024-0417.pdf",
      "a: Resi JNE: CGK1234567890, estimasi 2-3 hari kak.",
      "c: Paketnya sudah sampai kak, bagus banget batiknya 😍",
    ],
  },
  {
    labels: ["komplain"],
    lines: [
      "c: Kak, paket saya kok belum sampai ya? Sudah 6 hari 😥",
      "a: Mohon maaf kak {nama}, boleh dibantu nomor pesanannya?",
      "c: BS-24-0388",
      "a: Baik kak, kami cek ke ekspedisi dulu ya. Mohon ditunggu sebentar.",
      "a: Kak, menurut ekspedisi paket tertahan di gudang transit Semarang karena banjir. Estimasi tiba lusa. Mohon maaf atas ketidaknyamanannya 🙏",
      "c: Waduh, padahal mau dipakai kondangan hari Sabtu. Bisa dibantu dipercepat nggak kak? Kalau tidak sampai sebelum Sabtu saya mau refund saja.",
    ],
  },
  {
    labels: ["custom-order"],
    lines: [
      "c: Selamat siang, bisa pesan seragam batik untuk kantor? Sekitar 45 orang.",
      "a: Selamat siang kak {nama}, bisa sekali 😊 Untuk seragam kami ada batik cap dan printing, minimal order 20 pcs.",
      "c: [document] Daftar-ukuran-seragam-PT-Sinar-Jaya.xlsx",
      "c: Ini daftar ukurannya kak. Warnanya mau biru dongker dengan logo perusahaan di motifnya, bisa?",
      "a: Bisa kak, untuk motif custom dengan logo ada biaya desain Rp 350.000 sekali saja. Harga per pcs batik cap Rp 185.000.",
      "a: Pengerjaan sekitar 3 minggu setelah desain disetujui dan DP 50% masuk ya kak.",
      "c: Baik, saya ajukan ke atasan dulu. Bisa minta penawaran resminya dalam PDF?",
    ],
  },
  {
    labels: [],
    lines: [
      "c: Kak mau tanya, toko offline-nya di mana ya?",
      "a: Halo kak {nama}, showroom kami di Jl. Slamet Riyadi No. 112, Solo. Buka Senin–Sabtu jam 09.00–17.00 😊",
      "c: [audio]",
      "a: Baik kak, hari Minggu tutup ya. Ditunggu kedatangannya 🙏",
    ],
  },
  {
    labels: ["pesanan-baru", "vip"],
    lines: [
      "c: Kak {nama} lagi nih 😁 koleksi baru bulan ini apa aja?",
      "a: Halo kak, ada koleksi Sekar Jagad edisi Ramadan, 12 motif baru kak ✨",
      "a: [video] Lookbook koleksi Sekar Jagad",
      "c: Wah cantik2 semua. Yang nomor 3 dan 7 ada ukuran M?",
      "a: Nomor 3 ada kak, nomor 7 tinggal ukuran L dan XL.",
      "c: Ya udah nomor 3 aja, langsung kirim ke alamat biasa ya kak",
      "c: [sticker]",
    ],
  },
  {
    labels: [],
    lines: [
      "c: Permisi kak, cara merawat batik tulis biar warnanya nggak luntur gimana ya?",
      "a: Halo kak {nama} 😊 Tips dari kami:\n1. Cuci dengan tangan pakai lerak atau sampo bayi\n2. Jangan diperas, cukup diangin-anginkan\n3. Jemur di tempat teduh, jangan kena matahari langsung\n4. Setrika dari bagian dalam dengan suhu sedang",
      "c: Wah lengkap banget, makasih ya kak 🙏",
    ],
  },
];

export const BATIK_WAREHOUSE_SCRIPTS = [
  {
    labels: ["reseller"],
    lines: [
      "c: Pagi mas, stok kain batik cap motif sidomukti warna merah masih berapa kodi?",
      "a: Pagi pak {nama}, tinggal 3 kodi pak. Yang warna coklat masih 8 kodi.",
      "c: Saya ambil yang merah semua ya, kirim lewat kargo seperti biasa",
      "a: Siap pak, besok pagi kami packing. Total 60 lembar x Rp 95.000 = Rp 5.700.000.",
    ],
  },
  {
    labels: ["reseller", "menunggu-transfer"],
    lines: [
      "c: Mas, harga grosir kemeja batik printing untuk 100 pcs berapa?",
      "a: Untuk 100 pcs harganya Rp 78.000/pcs bu {nama}, sudah termasuk plastik dan hangtag.",
      "c: Bisa campur ukuran dan motif?",
      "a: Bisa bu, maksimal 5 motif per 100 pcs.",
      "c: [document] PO-Toko-Ayu-Batik-Mei.pdf",
      "c: Ini PO-nya mas, DP saya transfer hari ini",
    ],
  },
  {
    labels: [],
    lines: [
      "c: Mas, ekspedisi yang jemput ke gudang hari ini jam berapa?",
      "a: Jam 2 siang pak {nama}, sudah dijadwalkan.",
      "c: [image] Ini 14 koli yang sudah siap di depan",
      "a: Oke pak, nanti saya cocokkan dengan surat jalan.",
    ],
  },
  {
    labels: ["komplain"],
    lines: [
      "c: Mas, kiriman kemarin ada 4 lembar yang cacat, warnanya belang 😞",
      "c: [image] Foto cacatnya",
      "c: [image] Yang ini juga",
      "a: Mohon maaf bu {nama}, kami ganti 4 lembar ya. Barang cacatnya tidak perlu dikirim balik.",
      "c: Terima kasih mas, cepat tanggap 👍",
    ],
  },
  {
    labels: ["reseller"],
    lines: [
      "c: Mau daftar jadi reseller, syaratnya apa saja?",
      "a: Halo kak {nama}, syaratnya pembelian pertama minimal 2 kodi, selanjutnya bebas. Diskon reseller 25% dari harga katalog.",
      "a: [document] Katalog-Reseller-Batik-Sekar-2024.pdf",
      "c: Oke saya pelajari dulu katalognya ya",
    ],
  },
  {
    labels: [],
    lines: [
      "c: Mas gudang buka hari Sabtu?",
      "a: Buka pak {nama}, Sabtu jam 08.00–13.00.",
      "c: Sip, saya ambil langsung Sabtu pagi",
    ],
  },
];

export const CLINIC_SCRIPTS = [
  {
    labels: ["pasien-baru"],
    lines: [
      "c: Selamat pagi, mau daftar periksa ke dokter umum hari ini bisa?",
      "a: Selamat pagi Bapak/Ibu {nama} 🙏 Bisa, dokter umum praktik pukul 08.00–14.00. Boleh dibantu nama lengkap, tanggal lahir, dan keluhannya?",
      "c: Nama {nama}, lahir 14-03-1988, keluhan demam sudah 3 hari dan batuk",
      "a: Terima kasih, sudah kami daftarkan dengan nomor antrean A-017. Mohon datang 15 menit sebelum jam 10.30 ya.",
      "c: Baik terima kasih",
    ],
  },
  {
    labels: ["bpjs"],
    lines: [
      "c: Apakah klinik menerima BPJS untuk kontrol gigi?",
      "a: Menerima, Bu {nama}. Pastikan klinik kami adalah faskes pertama di kartu BPJS Ibu ya.",
      "c: [image] Ini kartunya, benar faskesnya Klinik Sehat Sentosa kan?",
      "a: Betul Bu, sudah sesuai. Poli gigi praktik Senin, Rabu, Jumat pukul 13.00–17.00.",
      "c: Saya mau daftar Rabu ya",
    ],
  },
  {
    labels: ["kontrol"],
    lines: [
      "a: Selamat siang Bapak {nama}, kami mengingatkan jadwal kontrol gula darah besok Kamis pukul 09.00 dengan dr. Hendra 🙏",
      "c: Siap, besok saya datang. Perlu puasa dulu?",
      "a: Perlu, Pak. Puasa 10 jam sebelum pengambilan darah, boleh minum air putih.",
      "c: Baik, terima kasih sudah diingatkan 👍",
    ],
  },
  {
    labels: ["lab"],
    lines: [
      "c: Hasil lab saya kemarin sudah keluar belum ya?",
      "a: Sudah, Ibu {nama}. Kami kirimkan hasilnya di sini ya.",
      "a: [document] Hasil-Lab-Darah-Lengkap.pdf",
      "a: Untuk penjelasan hasilnya silakan konsultasi dengan dokter, bisa daftar untuk besok pagi.",
      "c: Kolesterolnya tinggi ya? Saya agak khawatir 😟",
    ],
  },
  {
    labels: ["rujukan"],
    lines: [
      "c: Dok, anak saya perlu surat rujukan ke spesialis THT. Bisa dibuatkan?",
      "a: Bisa Bapak {nama}, tetapi anak perlu diperiksa dulu oleh dokter umum kami. Mau dijadwalkan hari ini?",
      "c: Jam 4 sore masih ada slot?",
      "a: Ada, kami catat jam 16.00 atas nama anak Bapak. Mohon bawa kartu BPJS dan KK ya.",
    ],
  },
  {
    labels: [],
    lines: [
      "c: Klinik buka hari Minggu?",
      "a: Hari Minggu hanya UGD 24 jam yang buka, Kak {nama}. Poli umum dan gigi libur.",
      "c: [sticker]",
    ],
  },
  {
    labels: ["pasien-baru"],
    lines: [
      "c: Halo, di klinik ada layanan vaksin HPV? Berapa biayanya?",
      "a: Halo Kak {nama}, ada. Vaksin HPV Rp 1.150.000 per dosis, diberikan 2–3 dosis tergantung usia.",
      "c: Untuk usia 24 tahun berapa kali?",
      "a: Untuk usia di atas 15 tahun 3 dosis: bulan ke-0, 2, dan 6.",
      "c: Oke, saya daftar untuk minggu depan ya. Hari Selasa bisa?",
    ],
  },
  {
    labels: ["kontrol", "bpjs"],
    lines: [
      "c: [audio]",
      "c: Maaf kirim VN, intinya ibu saya mau kontrol tekanan darah, jadwal dr. Sari kapan ya?",
      "a: Tidak apa-apa Kak {nama} 😊 dr. Sari praktik Selasa dan Kamis pukul 08.00–12.00.",
      "c: Selasa ya, atas nama ibu Suwarni",
    ],
  },
];

export const PHARMACY_SCRIPTS = [
  {
    labels: ["resep"],
    lines: [
      "c: [image] Mau tebus resep ini, obatnya ada semua?",
      "a: Halo Kak {nama}, ada semua. Total Rp 187.500. Mau diambil atau diantar?",
      "c: Diantar bisa? Alamat di Perumahan Griya Asri blok C2",
      "a: Bisa Kak, ongkir Rp 10.000 untuk radius 5 km. Estimasi sampai 1 jam.",
    ],
  },
  {
    labels: [],
    lines: [
      "c: Ada obat tetes mata untuk mata merah?",
      "a: Ada Kak {nama}, namun sebaiknya diperiksakan dulu jika disertai nyeri atau penglihatan kabur.",
      "c: Cuma merah dan gatal sedikit",
      "a: Baik, bisa pakai tetes mata antihistamin. Harganya Rp 38.000.",
    ],
  },
  {
    labels: ["resep"],
    lines: [
      "c: Obat diabetes ayah saya habis, bisa ditebus tanpa resep baru?",
      "a: Untuk obat keras perlu resep yang masih berlaku, Kak {nama}. Resep lama bisa dipakai jika belum lewat 3 bulan dan ada keterangan iter.",
      "c: [image] Ini resepnya, ada tulisan iter 2x",
      "a: Bisa ditebus Kak. Silakan datang ke apotek dengan membawa resep aslinya ya.",
    ],
  },
  {
    labels: [],
    lines: ["c: Apotek buka sampai jam berapa?", "a: Apotek buka 24 jam Kak {nama} 😊"],
  },
  {
    labels: [],
    lines: [
      "c: Stok masker N95 ada?",
      "a: Ada Kak {nama}, Rp 15.000/pcs atau Rp 130.000/box isi 10.",
      "c: Pesan 2 box ya, ambil sore",
      "a: Siap, kami siapkan atas nama Kak {nama}.",
    ],
  },
  {
    labels: ["resep"],
    lines: [
      "c: Kak, sirup batuk anak yang aman untuk umur 3 tahun apa ya?",
      "a: Untuk anak sebaiknya konsultasi dokter dulu, Kak {nama}. Apoteker kami bisa bantu konsultasi singkat di apotek.",
      "c: Kalau gitu saya ke sana jam 7 malam",
    ],
  },
];

// Group chats: `members` name who takes part; "@{n}" in a line mentions member n.
export const GROUP_SCRIPTS = {
  batik: [
    {
      name: "Reseller Batik Sekar Jateng",
      lines: [
        "0: Selamat pagi semua, stok motif kawung sudah masuk lagi ya? 🙏",
        "a: Pagi @{0}, sudah masuk 10 kodi kemarin sore.",
        "1: Saya pesan 2 kodi kawung biru ya min",
        "2: [image] Ini display di toko saya, laris manis 😄",
        "a: Mantap @{2} 👍 @{1} siap, kami catat 2 kodi.",
        "0: Min, promo bulan depan ada?",
        "a: Ada, diskon tambahan 5% untuk order di atas 5 kodi. Info lengkap menyusul ya.",
      ],
      members: 3,
    },
    {
      name: "Tim Gudang & CS",
      lines: [
        "0: Paket BS-24-0388 sudah dikirim ulang ya",
        "a: Oke @{0}, resinya tolong dikirim di sini",
        "0: [image] Resi JNE",
        "1: Stok kemeja truntum ukuran XL tinggal 2",
        "a: Siap @{1}, nanti saya tandai hampir habis di katalog",
      ],
      members: 2,
    },
  ],
  klinik: [
    {
      name: "Dokter Jaga Sentosa",
      lines: [
        "0: Jadwal jaga minggu depan sudah final?",
        "a: Sudah dok, saya kirim ya",
        "a: [document] Jadwal-Jaga-Minggu-23.pdf",
        "1: Saya tukar shift Rabu malam dengan @{0} ya, sudah sepakat",
        "0: Betul, sudah saya setujui 👍",
      ],
      members: 2,
    },
    {
      name: "Paguyuban Pasien Diabetes",
      lines: [
        "a: Selamat pagi Bapak/Ibu, senam diabetes Sabtu ini pukul 06.30 di halaman klinik 🙏",
        "0: Siap hadir",
        "1: Ibu saya ikut ya @{2}",
        "2: Boleh sekali bu, nanti sekalian cek gula darah gratis",
        "3: [sticker]",
      ],
      members: 4,
    },
  ],
};
