// Titles and bodies of the service's notifications by event type ("chat.sla-breached" is
// looked up as chat_sla_breached). Placeholders in braces come from the notification's params.
export const notifTemplates = Object.freeze({
  user_created: ["Pengguna ditambahkan", "Anda menambahkan {name}."],
  user_updated: ["Pengguna diperbarui", "Anda memperbarui {name}."],
  user_deleted: ["Pengguna dihapus", "Anda menghapus {name}."],
  profile_updated: ["Profil diperbarui", "Anda memperbarui profil Anda."],
  profile_password_changed: [
    "Kata sandi diganti",
    "Kata sandi Anda telah diganti. Bukan Anda? Segera ganti kata sandi.",
  ],
  user_roles_changed: ["Akses Anda berubah", "Role Anda sekarang: {roles}."],
  user_roles_removed: ["Akses Anda berubah", "Semua role Anda telah dicabut."],
  role_created: ["Role ditambahkan", "Anda menambahkan role {name}."],
  role_updated: ["Role diperbarui", "Anda memperbarui role {name}."],
  role_deleted: ["Role dihapus", "Anda menghapus role {name}."],
  organization_invited: [
    "Undangan ke {org}",
    "{inviter} mengundang Anda bergabung ke {org} sebagai {role}.",
  ],
  organization_invitation_accepted: [
    "{name} bergabung ke {org}",
    "{name} menerima undangan Anda dan bergabung sebagai {role}.",
  ],
  ticket_replied_staff: ["Balasan tiket", "{name} membalas tiket {code}."],
  ticket_replied_reporter: ["Support membalas", "Support membalas tiket Anda {code}."],
  ticket_status_changed: ["Tiket diperbarui", "Tiket Anda {code} sekarang {status}."],
  chat_hand_over_requested: [
    "Ada chat dioper ke Anda",
    "{who} meminta Anda mengambil chat dengan {room}.",
  ],
  chat_hand_over_accepted: ["Oper chat diterima", "{who} mengambil chat dengan {room}."],
  chat_hand_over_declined: ["Oper chat ditolak", "{who} menolak chat dengan {room}."],
  chat_hand_over_canceled: ["Oper chat dibatalkan", "Oper chat dengan {room} dibatalkan."],
  chat_hand_over_expired: [
    "Oper chat kedaluwarsa",
    "{who} tidak menjawab tepat waktu; chat dengan {room} tetap di Anda.",
  ],
  chat_sla_breached: [
    "Pelanggan menunggu",
    "Chat dengan {room} sudah menunggu balasan {minutes} menit.",
  ],
  device_pair_number_taken: [
    "Pairing ditolak",
    "Nomor ini sudah terdaftar di organisasi lain. Satu nomor hanya bisa dipakai satu organisasi; lepaskan dulu di organisasi tersebut.",
  ],
  chat_ai_reply_cap: [
    "Chat melebihi batas balasan AI",
    "Chat dengan {room} sudah melebihi batas balasan AI per jam. AI berhenti, chat perlu dibalas agen.",
  ],
  chat_agent_requested: ["Pelanggan minta agen", "Chat dengan {room} butuh dibalas manusia."],
  device_down_logged_out: [
    "Perangkat keluar dari WhatsApp",
    "{device} dikeluarkan dari WhatsApp, jadi pesan tidak lagi diterima dan balasan otomatis serta chatbot berhenti. Scan ulang QR untuk menyambungkan kembali.",
  ],
  device_down_banned: [
    "Nomor dibatasi WhatsApp",
    "WhatsApp membatasi {device} untuk sementara. Hentikan broadcast dan biarkan ponsel tetap online.",
  ],
  device_down_stream_replaced: [
    "Perangkat diambil alih",
    "{device} tersambung dari tempat lain dan terputus di sini. Pastikan tidak ada yang memakai sesi ini.",
  ],
  device_down_relay_server: [
    "PC relay mati",
    "Tidak ada PC relay untuk {device} yang menyala, jadi nomor ini sekarang tersambung dari IP server. Nyalakan lagi PC relay (aplikasi desktop Pelaso dengan relay aktif).",
  ],
  device_down_relay_wait: [
    "Nomor offline: PC relay mati",
    "Tidak ada PC relay untuk {device} yang menyala, jadi nomor ini offline sampai ada yang kembali: pesan tidak terkirim maupun diterima. Nyalakan lagi PC relay, atau izinkan tersambung dari server dulu di Pengaturan → Relay.",
  ],
  announcement_maintenance: [
    "Jadwal maintenance: {title}",
    "Pelaso akan maintenance pada {start} – {end}. Layanan mungkin tidak tersedia sementara.",
  ],
  announcement_maintenance_reminder: [
    "Maintenance segera dimulai: {title}",
    "Maintenance dimulai sekitar satu jam lagi ({start} – {end}).",
  ],
});
