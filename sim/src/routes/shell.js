import { HttpError, ok, validationError } from "../http/envelope.js";
import { readJson } from "../http/request.js";
import { devicesOf } from "../store/queries.js";
import { deviceView } from "../views/device.js";
import { AGENT_ID, OWNER_ID } from "../seed/users.js";

// What the desktop shell asks for around the inbox: the unread counters of its bell and
// team-chat badge, and the per-number relay lists of the relay dialog.

const MAX_RELAYS = 5;

// Seeded unread counts; per store database, so a reset brings them back.
const UNREAD_NOTIFICATIONS = { [OWNER_ID]: 3, [AGENT_ID]: 1 };
const counters = new WeakMap();

function countersOf(store) {
  let state = counters.get(store.db);
  if (!state) {
    state = { notifications: { ...UNREAD_NOTIFICATIONS } };
    counters.set(store.db, state);
  }
  return state;
}

function unreadCount(ctx) {
  return ok({ unread_count: countersOf(ctx.store).notifications[ctx.user.id] ?? 0 });
}

// The shared thread with every member, then one private thread per colleague.
function teamThreads(ctx) {
  const colleagues = ctx.org.members.filter((m) => m.user_id !== ctx.user.id);
  const users = ctx.store.db.users;
  return ok([
    { peer_id: null, name: "Semua anggota", last_at: "", unread: colleagues.length > 0 ? 2 : 0 },
    ...colleagues.map((m) => ({
      peer_id: m.user_id,
      name: users.find((u) => u.id === m.user_id)?.full_name ?? "",
      last_at: "",
      unread: 1,
    })),
  ]);
}

function relayList(value) {
  if (!Array.isArray(value)) throw validationError({ relays: ["Relay harus berupa daftar."] });
  if (value.length > MAX_RELAYS) {
    throw validationError({ relays: [`Satu nomor paling banyak ${MAX_RELAYS} PC relay.`] });
  }
  const seen = new Set();
  return value.map((entry) => {
    const id = entry?.id;
    if (typeof id !== "string" || id === "" || seen.has(id)) {
      throw validationError({ relays: ["Setiap relay butuh id yang unik."] });
    }
    seen.add(id);
    return { id, label: typeof entry.label === "string" ? entry.label : "" };
  });
}

function setRelays(ctx) {
  const body = readJson(ctx);
  if (!body || typeof body !== "object" || Array.isArray(body)) {
    throw new HttpError(400, "Format JSON tidak valid");
  }
  const jid = typeof body.device_jid === "string" ? body.device_jid : "";
  const device = devicesOf(ctx.store.db, ctx.org.id).find((d) => d.jid === jid);
  if (!device) throw new HttpError(404, "Nomor WhatsApp tidak ditemukan");
  device.relays = relayList(body.relays);
  return ok(deviceView(device));
}

export function shellRoutes({ http: router }) {
  router.get("/api/notifications/unread-count", unreadCount);
  router.get("/api/org/team-chat/threads", teamThreads, { org: true });
  router.patch("/api/wa/devices", setRelays, { permission: "org.device.manage" });
}
