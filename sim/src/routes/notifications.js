import { controlBody, optionalInteger, optionalString } from "../control/input.js";
import { HttpError, ok } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";
import { notificationRecord } from "../seed/notifications.js";
import { userByEmail, userById } from "../store/queries.js";
import { feedHub } from "./feeds-hub.js";
import { pageOf } from "./paging.js";

// The user's own service notifications: a paged list newest first, read marks, the bell's
// unread count, and a control lever that delivers new ones live.
const PER_PAGE = 20;
const stamp = new Intl.DateTimeFormat("id-ID", {
  day: "numeric",
  month: "short",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

function listOf(store, userId) {
  const all = store.db.notifications.byUser;
  all[userId] ??= [];
  return all[userId];
}

const view = (n) => ({
  ...n,
  data: structuredClone(n.data),
  f_created_at: stamp.format(new Date(n.created_at)),
});

function list(ctx) {
  const { data, meta } = pageOf(ctx, listOf(ctx.store, ctx.user.id), { perPage: PER_PAGE });
  return ok(data.map(view), { meta });
}

function unreadCount(ctx) {
  return ok({ unread_count: listOf(ctx.store, ctx.user.id).filter((n) => !n.is_read).length });
}

function markRead(n) {
  if (n.is_read) return;
  n.is_read = true;
  n.read_at = new Date().toISOString();
}

function readOne(ctx) {
  const found = listOf(ctx.store, ctx.user.id).find((n) => n.id === ctx.params.id);
  if (!found) throw new HttpError(404, "Notifikasi tidak ditemukan");
  markRead(found);
  return ok(view(found));
}

function readAll(ctx) {
  listOf(ctx.store, ctx.user.id).forEach(markRead);
  return ok(null);
}

// Stores a notification for the user and sends it on their notification feed.
export function deliverNotification(store, userId, fields) {
  const state = store.db.notifications;
  state.seq += 1;
  const record = notificationRecord(`ntf-${String(state.seq).padStart(4, "0")}`, {
    ...fields,
    at: Date.now(),
  });
  listOf(store, userId).unshift(record);
  const { id, title, body, data, created_at } = record;
  const live = { id, title, body, data, read_at: null, created_at };
  return feedHub(store).publish("notifications", () => live, new Set([userId]));
}

// {email | user_id, i18n, params?, url?, title?, body?, count?}: `count` notifications at
// once (a burst), each stored and sent live → {"sent": sockets reached, "unread": n}.
function pushNotification(ctx) {
  const body = controlBody(ctx);
  const email = optionalString(body, "email");
  const id = optionalInteger(body, "user_id", { min: 1 });
  const user = email ? userByEmail(ctx.store.db, email) : userById(ctx.store.db, id);
  if (!user) throw new HttpError(404, "no such user (email or user_id)");
  const i18n = optionalString(body, "i18n") ?? "";
  const count = optionalInteger(body, "count", { min: 1, max: 100 }) ?? 1;
  const params = body.params && typeof body.params === "object" ? body.params : {};
  let sent = 0;
  for (let n = 0; n < count; n += 1) {
    sent += deliverNotification(ctx.store, user.id, {
      i18n,
      params: structuredClone(params),
      url: optionalString(body, "url") ?? "",
      title: optionalString(body, "title") ?? "",
      body: optionalString(body, "body") ?? "",
    });
  }
  const unread = listOf(ctx.store, user.id).filter((n) => !n.is_read).length;
  return jsonReply(200, { sent, unread });
}

export function notificationControlRoutes(router) {
  router.post("/__control/notifications", pushNotification);
}

export function notificationRoutes({ http: router }) {
  router.get("/api/notifications", list);
  router.get("/api/notifications/unread-count", unreadCount);
  router.patch("/api/notifications/read-all", readAll);
  router.patch("/api/notifications/:id/read", readOne);
}
