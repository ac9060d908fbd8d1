// The activity log's action keys as the log shows them.
const ACTION_NAMES = Object.freeze({
  "org.updated": "Mengubah organisasi",
  "org.deleted": "Menghapus organisasi",
  "org.transferred": "Memindahkan kepemilikan",
  "member.role_changed": "Mengubah peran anggota",
  "member.removed": "Mengeluarkan anggota",
  "role.created": "Membuat peran",
  "role.updated": "Mengubah peran",
  "role.deleted": "Menghapus peran",
  "invitation.sent": "Mengirim undangan",
  "invitation.revoked": "Membatalkan undangan",
  "api_key.created": "Membuat API key",
  "api_key.secret_regenerated": "Membuat ulang secret API key",
  "api_key.revoked": "Mencabut API key",
  "quick_reply.created": "Membuat balasan cepat",
  "quick_reply.updated": "Mengubah balasan cepat",
  "quick_reply.deleted": "Menghapus balasan cepat",
  "auto_reply.created": "Membuat balasan otomatis",
  "auto_reply.updated": "Mengubah balasan otomatis",
  "auto_reply.deleted": "Menghapus balasan otomatis",
  "broadcast.created": "Membuat broadcast",
  "broadcast.cancelled": "Membatalkan broadcast",
  "broadcast.retried": "Mengirim ulang penerima broadcast yang gagal",
  "broadcast.deleted": "Menghapus broadcast",
  "device.pair_requested": "Memulai pairing perangkat",
  "device.updated": "Mengubah perangkat",
  "device.webhook_secret_revealed": "Menampilkan webhook secret",
  "device.removed": "Menghapus perangkat",
  "device.webhook_tested": "Mengirim event uji webhook",
  "device_access.changed": "Mengubah akses perangkat",
  "message.sent": "Mengirim pesan",
  "message.starred": "Membintangi pesan",
  "media.sent": "Mengirim media",
  "chat.labels_changed": "Mengubah label chat",
  "chat.assigned": "Menugaskan chat",
  "chat.status_changed": "Mengubah status chat",
  "chat.pinned": "Menyematkan chat",
  "note.created": "Menambah catatan internal",
  "note.deleted": "Menghapus catatan internal",
  "contact.saved": "Menyimpan kontak",
  "contact.deleted": "Menghapus kontak",
});

/** The action's name; a key with a space, or one not listed, stays as it is. */
export function actionName(action) {
  const key = String(action ?? "");
  if (/\s/.test(key) || !Object.hasOwn(ACTION_NAMES, key)) return key;
  return ACTION_NAMES[key];
}
