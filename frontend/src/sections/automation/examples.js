// The example flows offered under "Muat contoh…", and the texts a new flow starts with.

export const DEFAULT_HINT = "Ketik {{kata}} kapan saja untuk bicara dengan tim kami.";
export const DEFAULT_ESCAPE_REPLY =
  "Baik, saya sambungkan ke tim kami ya. Mohon tunggu sebentar 🙏";
export const DEFAULT_AFTER_HOURS =
  "Saat ini tim kami sedang di luar jam kerja. Chat Anda sudah kami teruskan dan akan dibalas saat jam kerja dimulai.";

export const ERROR_DEFAULTS = Object.freeze({
  text: "",
  number: "Masukkan angka saja ya.",
  email: "Alamat emailnya belum benar. Contoh: nama@contoh.com",
  phone: "Nomornya belum benar. Contoh: 081234567890",
  date: "Tanggalnya belum terbaca. Tulis seperti 25/12/2026 ya.",
});

const message = (text) => ({ type: "message", text });
const ask = (text, save, validate = "text") => ({
  type: "ask",
  text,
  save,
  validate,
  min: 1,
  max: 20,
  error: ERROR_DEFAULTS[validate],
});
const choice = (text, save, options) => ({
  type: "choice",
  text,
  save,
  options: options.map((o) =>
    Array.isArray(o) ? { label: o[0], price: o[1] } : { label: o, price: 0 },
  ),
});
const action = (...actions) => ({ type: "action", actions });
const crm = { kind: "crm" };
const tag = (name) => ({ kind: "tag", tag: name });

const EXAMPLE_LIST = [
  {
    key: "lead",
    label: "Data pelanggan: kumpulkan kontak",
    name: "Kumpulkan data pelanggan",
    trigger: ["daftar", "info", "konsultasi"],
    steps: [
      message(
        "Halo! Terima kasih sudah menghubungi kami 🙏 Kami catat data Kakak dulu ya supaya tim bisa menindaklanjuti.",
      ),
      ask("Boleh tahu nama Kakak?", "nama"),
      ask("Terima kasih, {{nama}}. Nomor HP yang bisa dihubungi?", "hp", "phone"),
      ask("Alamat email Kakak?", "email", "email"),
      choice("Kakak butuh apa?", "kebutuhan", ["Informasi layanan", "Konsultasi", "Lainnya"]),
      action(crm, tag("calon-pelanggan")),
      message(
        "Terima kasih, {{nama}}! Data Kakak sudah kami simpan. Tim kami akan menghubungi {{hp}} untuk {{kebutuhan}}.",
      ),
    ],
  },
  {
    key: "clinic",
    label: "Klinik: janji temu",
    name: "Janji temu klinik",
    trigger: ["janji", "booking", "daftar"],
    steps: [
      message("Halo, ini Klinik Sehat 🌿 Saya bantu buat janji temu dengan dokter."),
      ask("Dengan siapa saya berbicara?", "nama"),
      choice("Terima kasih, {{nama}}. Layanan apa yang dibutuhkan?", "layanan", [
        "Konsultasi umum",
        "Dokter gigi",
        "Kontrol rutin",
      ]),
      ask("Kapan Kakak ingin datang? (contoh: Senin jam 10)", "tanggal"),
      action(crm, tag("janji-temu")),
      message(
        "Janji tercatat ✅ {{layanan}} untuk {{nama}}, {{tanggal}}. Perawat kami akan konfirmasi sebelum jadwal.",
      ),
    ],
  },
  {
    key: "salon",
    label: "Salon: booking",
    name: "Booking salon",
    trigger: ["booking", "reservasi", "jadwal"],
    steps: [
      message("Halo, selamat datang di salon kami 💇 Yuk atur jadwalnya."),
      ask("Boleh tahu namanya?", "nama"),
      choice("Mau perawatan apa, {{nama}}?", "layanan", [
        ["Potong rambut", 50000],
        ["Creambath", 120000],
        ["Hair coloring", 350000],
      ]),
      ask("Mau datang tanggal berapa? (contoh: 25/12/2026)", "tanggal", "date"),
      ask("Jam berapa? (contoh: 14.00)", "jam"),
      action(crm, tag("booking")),
      message(
        "Booking tercatat ✅ {{layanan}} untuk {{nama}} pada {{tanggal}} pukul {{jam}}. Kami konfirmasi lewat chat ini ya.",
      ),
    ],
  },
  {
    key: "course",
    label: "Kursus: pendaftaran",
    name: "Pendaftaran kursus",
    trigger: ["daftar", "info kursus", "kursus"],
    steps: [
      message("Halo! Terima kasih tertarik dengan kursus kami 📚"),
      ask("Dengan siapa saya berbicara?", "nama"),
      choice("Program apa yang diminati, {{nama}}?", "program", [
        "Bahasa Inggris",
        "Desain Grafis",
        "Pemrograman Dasar",
      ]),
      ask("Alamat email untuk mengirim brosur dan jadwalnya?", "email", "email"),
      action(crm, tag("calon-siswa")),
      message(
        "Terima kasih {{nama}}! Brosur program {{program}} kami kirim ke {{email}}. Tim kami akan menghubungi untuk jadwal uji coba.",
      ),
    ],
  },
  {
    key: "blank",
    label: "Kosong: mulai dari nol",
    name: "Flow baru",
    trigger: ["halo"],
    steps: [message("Halo! Ada yang bisa kami bantu?"), action({ kind: "handover" })],
  },
];

export const EXAMPLES = Object.freeze(EXAMPLE_LIST.map(({ key, label }) => ({ key, label })));

/**
 * The example's name and the keys it replaces. Step ids come from `makeId` ("n1", "n2"… by
 * default); any other key gives the "lead" example.
 */
export function exampleFlow(key, makeId = (i) => `n${i + 1}`) {
  const example = EXAMPLE_LIST.find((e) => e.key === key) ?? EXAMPLE_LIST[0];
  return {
    name: example.name,
    trigger: [...example.trigger],
    escape: ["agen"],
    escape_hint: true,
    escape_hint_text: DEFAULT_HINT,
    escape_reply: DEFAULT_ESCAPE_REPLY,
    nodes: example.steps.map((step, i) => ({ id: makeId(i), ...structuredClone(step) })),
  };
}
