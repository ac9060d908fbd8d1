// Texts and checks of the flow page header.

export const TIP_KEY = "pelaso-flow-safety-tip";

export const SCHEDULE_NOTES = Object.freeze({
  hours:
    "Kata pemicu hanya memulai flow ini selama jam kerja organisasi. Di luar itu pesan diteruskan ke flow lain atau Balas Otomatis. Chat yang sudah berjalan tetap berlanjut.",
  outside:
    "Kata pemicu hanya memulai flow ini di luar jam kerja organisasi. Saat jam kerja pesan diteruskan ke flow lain atau Balas Otomatis. Chat yang sudah berjalan tetap berlanjut.",
});

export const HOURS_WARNINGS = Object.freeze({
  hours:
    "Jam kerja organisasi belum diatur, jadi organisasi dianggap buka terus dan flow ini akan selalu berjalan. Atur jam kerja di web Pelaso.",
  outside:
    "Jam kerja organisasi belum diatur, jadi organisasi dianggap buka terus dan flow ini tidak akan pernah berjalan. Atur jam kerja di web Pelaso.",
});

export const LEAVE_QUESTION = Object.freeze({
  title: "Belum disimpan",
  body: "Ada perubahan yang belum disimpan. Tetap keluar?",
  ok: "Keluar",
  danger: true,
});

/**
 * The question before a save that deletes steps, or null when none is needed. `live` is the
 * number of chats inside the flow, or null when it could not be had: then the question is
 * asked anyway, since chats may be waiting at the deleted steps.
 */
export function deletionQuestion(live) {
  if (live === 0) return null;
  const head =
    live === null
      ? "Jumlah chat yang sedang berjalan di flow ini tidak bisa dicek."
      : `${live} chat sedang berjalan di flow ini.`;
  return {
    title: "Simpan dan hapus langkah?",
    body: `${head} Chat yang sedang berada di langkah yang dihapus akan diserahkan ke tim. Lanjutkan?`,
    ok: "Simpan",
    danger: true,
  };
}

export function tipHidden(storage = globalThis.localStorage) {
  try {
    return storage.getItem(TIP_KEY) === "1";
  } catch {
    return false;
  }
}

export function hideTip(storage = globalThis.localStorage) {
  try {
    storage.setItem(TIP_KEY, "1");
  } catch {
    // A tip that shows again next time is no harm.
  }
}
