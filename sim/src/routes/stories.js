import { HttpError, ok } from "../http/envelope.js";
import { storeUpload } from "./media-library.js";
import { CAMPAIGN_TIMING, iso } from "./campaigns-clock.js";
import {
  BROADCAST,
  deviceFor,
  fieldError,
  readRequest,
  scheduleOf,
  text,
} from "./campaigns-input.js";
import { campaignsOf, sendStored } from "./campaigns.js";

// Stories: posted now or at a set time (scheduled → sending → sent), then viewed over their
// 24 hours by the people who keep the number. The last 20 ended stories are kept.
export const STORY_BACKGROUNDS = Object.freeze([
  "#3449a2",
  "#0d9488",
  "#db2777",
  "#ea580c",
  "#1f2937",
]);
const KEEP_ENDED = 20;
const MAX_AHEAD = 30 * 24 * 60 * 60_000;
const MEDIA_LIMIT = 32 * 1024 * 1024;
const STORY_TYPES = /\.(jpe?g|png|webp|mp4)$/i;

// Brings a story up to `now`; `viewers` are the phones that will look at it, in order.
export function advanceStory(s, now) {
  const t = CAMPAIGN_TIMING;
  if (s.status === "scheduled" && s.scheduled_ms <= now) s.status = "sending";
  if (s.status === "sending" && s.scheduled_ms + t.story_post_ms <= now) {
    s.status = "sent";
    s.sent_ms = s.scheduled_ms + t.story_post_ms;
  }
  if (s.status !== "sent") return;
  const until = Math.min(now, s.sent_ms + t.story_live_ms);
  s.views = s.viewers
    .map((phone, i) => ({ phone, viewed_ms: s.sent_ms + (i + 1) * t.story_view_ms }))
    .filter((v) => v.viewed_ms <= until);
}

function live(s, now) {
  return s.status === "sent" && s.sent_ms + CAMPAIGN_TIMING.story_live_ms > now;
}

function storiesOf(ctx) {
  const now = Date.now();
  const all = campaignsOf(ctx).stories;
  const mine = all.filter((s) => s.org_id === ctx.org.id);
  for (const s of mine) advanceStory(s, now);
  const ended = mine
    .filter((s) => !live(s, now) && !["scheduled", "sending"].includes(s.status))
    .sort((a, b) => (b.sent_ms ?? b.scheduled_ms) - (a.sent_ms ?? a.scheduled_ms));
  for (const old of ended.slice(KEEP_ENDED)) all.splice(all.indexOf(old), 1);
  return all.filter((s) => s.org_id === ctx.org.id);
}

function storyById(ctx) {
  const found = storiesOf(ctx).find((s) => s.id === ctx.params.id);
  if (!found) throw new HttpError(404, "Story tidak ditemukan");
  return found;
}

export function storyView(s) {
  return {
    id: s.id,
    device_jid: s.device_jid,
    status: s.status,
    text: s.text,
    background: s.background,
    media_mime: s.media_mime,
    media_name: s.media_name,
    scheduled_at: iso(s.scheduled_ms),
    sent_at: iso(s.sent_ms),
    error: s.error,
    views: s.views.length,
  };
}

// The people who will view a new story: the device's customers, with every fourth number
// hidden as WhatsApp does for some viewers.
function viewersFor(ctx, deviceJid) {
  const chats = ctx.store.inbox.deviceChats?.get(deviceJid) ?? [];
  return chats
    .filter((c) => !c.chat_jid.endsWith("@g.us"))
    .slice(0, 12)
    .map((c, i) => (i % 4 === 3 ? "" : c.chat_jid.split("@")[0]));
}

async function create(ctx) {
  const { body, file } = await readRequest(ctx);
  const device = deviceFor(ctx, body.device_jid);
  const caption = text(body, "text", "Teks story", { required: !file, max: 700 });
  if (file && !STORY_TYPES.test(file.name))
    throw fieldError("file", "File harus JPG, PNG, WebP, atau MP4.");
  if (file && file.size > MEDIA_LIMIT) throw fieldError("file", "File terlalu besar (maks. 32MB).");
  const background = file ? "" : text(body, "background", "Warna latar") || STORY_BACKGROUNDS[0];
  const now = Date.now();
  const scheduled = scheduleOf(body, now, MAX_AHEAD);
  const store = campaignsOf(ctx);
  store.seq += 1;
  const s = {
    id: `st${String(store.seq).padStart(4, "0")}`,
    org_id: ctx.org.id,
    device_jid: device.jid,
    status: scheduled === null ? "sending" : "scheduled",
    text: caption,
    background,
    media_mime: "",
    media_name: "",
    media: "",
    scheduled_ms: scheduled ?? now,
    sent_ms: null,
    error: "",
    viewers: viewersFor(ctx, device.jid),
    views: [],
  };
  if (file) {
    s.media = storeUpload(
      ctx.store.db,
      ctx.org.id,
      file.name,
      Buffer.from(await file.arrayBuffer()),
    );
    s.media_mime =
      file.type || (file.name.toLowerCase().endsWith(".mp4") ? "video/mp4" : "image/jpeg");
    s.media_name = file.name;
  }
  store.stories.unshift(s);
  return ok(storyView(s));
}

function cancel(ctx) {
  const s = storyById(ctx);
  if (s.status !== "scheduled")
    throw new HttpError(409, "Hanya story terjadwal yang bisa dibatalkan");
  s.status = "canceled";
  return ok(null);
}

function remove(ctx) {
  const s = storyById(ctx);
  if (["scheduled", "sending"].includes(s.status)) {
    throw new HttpError(409, "Story yang terjadwal atau sedang diposting tidak bisa dihapus");
  }
  const all = campaignsOf(ctx).stories;
  all.splice(all.indexOf(s), 1);
  return ok(null);
}

function views(ctx) {
  const s = storyById(ctx);
  return ok(
    [...s.views]
      .sort((a, b) => b.viewed_ms - a.viewed_ms)
      .map((v) => ({ phone: v.phone, viewed_at: iso(v.viewed_ms) })),
  );
}

export function storyRoutes({ http: router }) {
  const rights = { permission: BROADCAST };
  router.get(
    "/api/org/stories",
    (ctx) => ok({ stories: storiesOf(ctx).map(storyView), backgrounds: [...STORY_BACKGROUNDS] }),
    rights,
  );
  router.post("/api/org/stories", create, rights);
  router.post("/api/org/stories/:id/cancel", cancel, rights);
  router.delete("/api/org/stories/:id", remove, rights);
  router.get("/api/org/stories/:id/views", views, rights);
  for (const method of ["GET", "HEAD"]) {
    router.add(
      method,
      "/api/org/stories/:id/media",
      (ctx) => {
        const s = storyById(ctx);
        sendStored(ctx, s.media, s.media_name);
      },
      rights,
    );
  }
}
