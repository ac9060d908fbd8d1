import { AGENT_ID, CS_ID, OWNER_ID, SUPERVISOR_ID, WAREHOUSE_AGENT_ID } from "./users.js";

// The users' service notifications, newest first, one of every kind the page knows. The
// owner has three unread, the agent one. Times are relative to the reset.
const MINUTE = 60_000;
const SHOP = "6281234567890@s.whatsapp.net";

const chatUrl = (device, phone) =>
  `/dashboard/chats?${new URLSearchParams({ device, chat: `${phone}@s.whatsapp.net`, phone })}`;

// [minutes ago, i18n, params, url, read]
const OWNER_FEED = [
  [
    3,
    "chat.sla-breached",
    { room: "Joko Susilo", minutes: 30 },
    chatUrl(SHOP, "6281938811985"),
    false,
  ],
  [25, "chat.agent-requested", { room: "Bayu Saputra" }, chatUrl(SHOP, "628786237247"), false],
  [
    70,
    "device.down.relay_server",
    { device: "Gudang Pekalongan" },
    "/dashboard/connections",
    false,
  ],
  [
    2 * 60,
    "chat.hand_over.accepted",
    { who: "Yoga Pratama", room: "Teguh Prakoso" },
    chatUrl(SHOP, "628134667757"),
    true,
  ],
  [3 * 60, "chat.ai-reply-cap", { room: "Ilham Maulana" }, chatUrl(SHOP, "628964259368"), true],
  [
    5 * 60,
    "device.down.logged_out",
    { device: "Gudang Pekalongan" },
    "/dashboard/connections",
    true,
  ],
  [6 * 60, "device.down.banned", { device: "CS Toko Online" }, "/dashboard/connections", true],
  [
    7 * 60,
    "device.down.stream_replaced",
    { device: "CS Toko Online" },
    "/dashboard/connections",
    true,
  ],
  [
    8 * 60,
    "device.down.relay_wait",
    { device: "Gudang Pekalongan" },
    "/dashboard/connections",
    true,
  ],
  [9 * 60, "device.pair-number-taken", {}, "/dashboard/connections", true],
  [
    10 * 60,
    "chat.hand_over.requested",
    { who: "Sinta Maharani", room: "Gilang Ramadhan" },
    chatUrl(SHOP, "628192350458"),
    true,
  ],
  [
    11 * 60,
    "chat.hand_over.declined",
    { who: "Yoga Pratama", room: "Joko Susilo" },
    chatUrl(SHOP, "6281938811985"),
    true,
  ],
  [
    12 * 60,
    "chat.hand_over.canceled",
    { room: "Bayu Saputra" },
    chatUrl(SHOP, "628786237247"),
    true,
  ],
  [
    13 * 60,
    "chat.hand_over.expired",
    { who: "Dimas Prasetyo", room: "Ilham Maulana" },
    chatUrl(SHOP, "628964259368"),
    true,
  ],
  [
    20 * 60,
    "announcement.maintenance",
    { title: "Peningkatan server", start: "+2d 22:00", end: "+2d 23:30" },
    "",
    true,
  ],
  [
    21 * 60,
    "announcement.maintenance-reminder",
    { title: "Peningkatan server", start: "+2d 22:00", end: "+2d 23:30" },
    "",
    true,
  ],
  [26 * 60, "user.created", { name: "Wulan Sari" }, "", true],
  [27 * 60, "user.updated", { name: "Yoga Pratama" }, "", true],
  [28 * 60, "user.deleted", { name: "Agus Setiawan" }, "", true],
  [29 * 60, "role.created", { name: "Gudang" }, "", true],
  [30 * 60, "role.updated", { name: "Supervisor" }, "", true],
  [31 * 60, "role.deleted", { name: "Magang" }, "", true],
  [
    2 * 24 * 60,
    "organization.invitation-accepted",
    { name: "Sinta Maharani", org: "Toko Batik Sekar", role: "Supervisor" },
    "",
    true,
  ],
  [3 * 24 * 60, "ticket.replied-reporter", { code: "TK-2041" }, "", true],
  [3 * 24 * 60 + 30, "ticket.status-changed", { code: "TK-2041", status: "selesai" }, "", true],
  [4 * 24 * 60, "profile.updated", {}, "", true],
  [5 * 24 * 60, "profile.password-changed", {}, "", true],
];

const AGENT_FEED = [
  [15, "user.roles-changed", { roles: "Agen CS" }, "", false],
  [
    2 * 24 * 60,
    "organization.invited",
    { inviter: "Rina Kusumawati", org: "Toko Batik Sekar", role: "Agen CS" },
    "",
    true,
  ],
];

const OTHERS_FEED = [
  [
    50,
    "chat.hand_over.requested",
    { who: "Rina Kusumawati", room: "Teguh Prakoso" },
    chatUrl(SHOP, "628134667757"),
    true,
  ],
  [3 * 24 * 60, "ticket.replied-staff", { name: "Rina Kusumawati", code: "TK-2039" }, "", true],
];

const WAREHOUSE_FEED = [
  [90, "user.roles-removed", {}, "", true],
  [
    4 * 24 * 60,
    "device.down.logged_out",
    { device: "Gudang Pekalongan" },
    "/dashboard/connections",
    true,
  ],
];

// "+2d 22:00": that time of day, two days after `base`.
function when(text, base) {
  const m = /^\+(\d+)d (\d\d):(\d\d)$/.exec(text);
  if (!m) return text;
  const day = new Date(base + Number(m[1]) * 24 * 60 * MINUTE);
  day.setHours(Number(m[2]), Number(m[3]), 0, 0);
  return day.toISOString();
}

export function notificationRecord(
  id,
  { i18n, params = {}, url = "", at, read = false, title = "", body = "" },
) {
  const created = new Date(at).toISOString();
  return {
    id,
    title,
    body,
    data: { i18n, params, url },
    is_read: read,
    read_at: read ? created : null,
    created_at: created,
  };
}

export function seedNotifications(now = Date.now()) {
  const base = Math.floor(now / MINUTE) * MINUTE;
  let seq = 0;
  const make = (rows) =>
    rows.map(([ago, i18n, params, url, read]) => {
      const filled = { ...params };
      for (const key of ["start", "end"]) if (filled[key]) filled[key] = when(filled[key], base);
      seq += 1;
      return notificationRecord(`ntf-${String(seq).padStart(4, "0")}`, {
        i18n,
        params: filled,
        url,
        at: base - ago * MINUTE,
        read,
      });
    });
  const byUser = {
    [OWNER_ID]: make(OWNER_FEED),
    [AGENT_ID]: make(AGENT_FEED),
    [SUPERVISOR_ID]: make(OTHERS_FEED),
    [CS_ID]: make(OTHERS_FEED),
    [WAREHOUSE_AGENT_ID]: make(WAREHOUSE_FEED),
  };
  return { seq, byUser };
}
