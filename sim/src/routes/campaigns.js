import { HttpError, ok } from "../http/envelope.js";
import { findMedia, storeUpload } from "./media-library.js";
import { CAMPAIGN_TIMING, advanceBroadcast, dailyTarget, iso, plan } from "./campaigns-clock.js";
import {
  BROADCAST,
  audienceOf,
  cleanName,
  deviceFor,
  expand,
  fieldError,
  knownPhones,
  readRequest,
  scheduleOf,
  stripList,
  text,
} from "./campaigns-input.js";

// Broadcasts: created at once or gradual (pacing), scheduled, progressing recipient by
// recipient as time goes, paused, resumed, cancelled, retried and deleted; their attachment.
const AT_ONCE_LIMIT = 1000;
const PACED_LIMIT = 10_000;
const MEDIA_LIMIT = 32 * 1024 * 1024;
const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;

export function campaignsOf(ctx) {
  return ctx.store.db.campaigns;
}

function broadcastsOf(ctx) {
  const now = Date.now();
  const list = campaignsOf(ctx).broadcasts.filter((b) => b.org_id === ctx.org.id);
  for (const b of list) advanceBroadcast(b, now, knownPhones(ctx, b.device_jid));
  return list;
}

function broadcastById(ctx) {
  const found = broadcastsOf(ctx).find((b) => b.id === ctx.params.id);
  if (!found) throw new HttpError(404, "Broadcast tidak ditemukan");
  return found;
}

function count(b, status) {
  return b.recipients.filter((r) => r.status === status).length;
}

export function broadcastView(b, { detail = false, now = Date.now() } = {}) {
  const active = ["scheduled", "running", "paused"].includes(b.status);
  const pending = b.recipients.filter((r) => r.status === "pending");
  const next = b.status === "running" || b.status === "scheduled" ? pending[0]?.due_ms : null;
  const startOfDay = new Date(now).setHours(0, 0, 0, 0);
  const view = {
    id: b.id,
    name: b.name,
    device_jid: b.device_jid,
    status: b.status,
    text: b.text,
    media_mime: b.media_mime,
    media_name: b.media_name,
    pacing: b.pacing ? structuredClone(b.pacing) : null,
    total: b.recipients.length,
    sent: count(b, "sent"),
    failed: count(b, "failed"),
    skipped: count(b, "skipped"),
    pending: pending.length,
    today_sent: b.pacing
      ? b.recipients.filter((r) => r.status === "sent" && r.sent_ms >= startOfDay).length
      : null,
    today_target: b.pacing && active ? dailyTarget(b.pacing, now) : null,
    next_send_at: iso(next ?? (b.status === "scheduled" ? b.scheduled_ms : null)),
    scheduled_at: iso(b.scheduled_ms),
    created_at: iso(b.created_ms),
  };
  if (detail) {
    view.delivered = b.recipients.filter((r) => r.ticks !== "").length;
    view.read = b.recipients.filter((r) => r.ticks === "read").length;
    view.recipients = b.recipients.map((r) => ({
      phone: r.phone,
      name: r.name,
      status: r.status,
      ticks: r.ticks,
      error: r.error,
      sent_at: r.status === "pending" ? null : iso(r.sent_ms),
      planned_at: r.status === "pending" && b.status !== "paused" ? iso(r.due_ms) : null,
    }));
  }
  return view;
}

function pacingOf(body) {
  const p = body.pacing;
  if (p === undefined || p === null) return null;
  if (typeof p !== "object") throw fieldError("pacing", "Pengaturan bertahap tidak valid.");
  const whole = (v) => Number.isInteger(v) && v >= 1 && v <= 500;
  if (!whole(p.daily_min) || !whole(p.daily_max) || p.daily_min > p.daily_max) {
    throw fieldError(
      "pacing.daily_min",
      "Jumlah per hari harus 1–500, minimal tidak melebihi maksimal.",
    );
  }
  if (
    !TIME.test(p.window_start ?? "") ||
    !TIME.test(p.window_end ?? "") ||
    p.window_end <= p.window_start
  ) {
    throw fieldError("pacing.window_end", "Jam selesai harus setelah jam mulai.");
  }
  const days = Array.isArray(p.days) ? [...new Set(p.days)] : [];
  if (days.length === 0 || days.some((d) => !Number.isInteger(d) || d < 0 || d > 6)) {
    throw fieldError("pacing.days", "Pilih minimal satu hari.");
  }
  const { daily_min, daily_max, window_start, window_end } = p;
  return { daily_min, daily_max, window_start, window_end, days: days.sort() };
}

async function create(ctx) {
  const { body, file } = await readRequest(ctx);
  const device = deviceFor(ctx, body.device_jid);
  const name = text(body, "name", "Nama broadcast", { required: true, max: 150 }).trim();
  const message = text(body, "text", "Isi pesan", { required: !file, max: 4000 });
  const pacing = pacingOf(body);
  const strip = stripList(body);
  const firstOnly = body.first_name_only === true;
  const recipients = audienceOf(ctx, body, device);
  const limit = pacing ? PACED_LIMIT : AT_ONCE_LIMIT;
  if (recipients.length > limit) {
    throw fieldError("recipients", `Maksimal ${limit.toLocaleString("id-ID")} nomor.`);
  }
  if (file && file.size > MEDIA_LIMIT) throw fieldError("file", "File terlalu besar (maks. 32MB).");
  const now = Date.now();
  const scheduled = scheduleOf(body, now);
  const store = campaignsOf(ctx);
  store.seq += 1;
  const b = {
    id: `bc${String(store.seq).padStart(4, "0")}${Math.random().toString(16).slice(2, 10)}`,
    org_id: ctx.org.id,
    name,
    device_jid: device.jid,
    status: "scheduled",
    text: message,
    media_mime: "",
    media_name: "",
    media: "",
    pacing,
    known_only: body.known_only === true,
    scheduled_ms: scheduled ?? now,
    created_ms: now,
    recipients: recipients.map((r) => ({
      phone: r.phone,
      name: cleanName(r.name, strip, firstOnly),
      status: "pending",
      ticks: "",
      error: "",
      sent_ms: null,
      due_ms: null,
      attempts: 0,
    })),
  };
  if (file) {
    b.media = storeUpload(
      ctx.store.db,
      ctx.org.id,
      file.name,
      Buffer.from(await file.arrayBuffer()),
    );
    b.media_mime = file.type || "application/octet-stream";
    b.media_name = file.name;
  }
  if (scheduled === null) {
    b.status = "running";
    plan(b, now);
  }
  store.broadcasts.unshift(b);
  return ok(broadcastView(b, { detail: true }));
}

async function preview(ctx) {
  const { body } = await readRequest(ctx);
  const template = typeof body.text === "string" ? body.text : "";
  const name = cleanName(
    typeof body.name === "string" ? body.name : "",
    stripList(body),
    body.first_name_only === true,
  );
  const samples = [0, 1, 2].map((n) => expand(template, name, (k) => (n + k) % k));
  return ok({ samples, name });
}

function change(action) {
  return (ctx) => {
    const b = broadcastById(ctx);
    const now = Date.now();
    const refuse = (what) => {
      throw new HttpError(409, `Broadcast ${what}`);
    };
    if (action === "pause") {
      if (!["scheduled", "running"].includes(b.status)) refuse("tidak sedang berjalan");
      b.resume_to = b.status;
      b.status = "paused";
    } else if (action === "resume") {
      if (b.status !== "paused") refuse("tidak sedang dijeda");
      b.status = b.resume_to === "scheduled" && b.scheduled_ms > now ? "scheduled" : "running";
      if (b.status === "running") plan(b, now);
    } else if (action === "cancel") {
      if (!["scheduled", "running", "paused"].includes(b.status)) refuse("sudah selesai");
      b.status = "canceled";
      for (const r of b.recipients) {
        if (r.status === "pending")
          Object.assign(r, { status: "skipped", error: "Dibatalkan", sent_ms: now });
      }
    } else if (action === "retry") {
      if (["canceled", "paused"].includes(b.status)) refuse("tidak bisa dikirim ulang sekarang");
      const failed = b.recipients.filter((r) => r.status === "failed");
      if (failed.length === 0) refuse("tidak punya penerima yang gagal");
      for (const r of failed)
        Object.assign(r, { status: "pending", error: "", ticks: "", sent_ms: null });
      if (b.status === "done") b.status = "running";
      if (b.status === "running") plan(b, now);
    }
    return ok(null);
  };
}

function remove(ctx) {
  const b = broadcastById(ctx);
  if (["scheduled", "running", "paused"].includes(b.status)) {
    throw new HttpError(409, "Batalkan broadcast dulu sebelum menghapusnya");
  }
  const list = campaignsOf(ctx).broadcasts;
  list.splice(list.indexOf(b), 1);
  return ok(null);
}

export function sendStored(ctx, media, name) {
  const found = media ? findMedia(ctx.store.db, ctx.org.id, media) : null;
  if (!found) throw new HttpError(404, "Lampiran tidak ditemukan");
  ctx.res.writeHead(200, {
    "Content-Type": found.contentType,
    "Content-Length": found.bytes.length,
    "Content-Disposition": `inline; filename="${encodeURIComponent(name)}"`,
  });
  ctx.res.end(ctx.method === "HEAD" ? undefined : found.bytes);
}

export function campaignRoutes({ http: router }) {
  const rights = { permission: BROADCAST };
  router.get(
    "/api/org/broadcasts",
    (ctx) => ok(broadcastsOf(ctx).map((b) => broadcastView(b))),
    rights,
  );
  router.post("/api/org/broadcasts", create, rights);
  router.post("/api/org/broadcasts/preview", preview, rights);
  router.get(
    "/api/org/broadcasts/:id",
    (ctx) => ok(broadcastView(broadcastById(ctx), { detail: true })),
    rights,
  );
  router.delete("/api/org/broadcasts/:id", remove, rights);
  for (const action of ["pause", "resume", "cancel", "retry"]) {
    router.post(`/api/org/broadcasts/:id/${action}`, change(action), rights);
  }
  for (const method of ["GET", "HEAD"]) {
    router.add(
      method,
      "/api/org/broadcasts/:id/media",
      (ctx) => {
        const b = broadcastById(ctx);
        sendStored(ctx, b.media, b.media_name);
      },
      rights,
    );
  }
}

export { CAMPAIGN_TIMING };
