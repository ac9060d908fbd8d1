import { HttpError, ok } from "../http/envelope.js";
import { chatsOfDevice } from "../store/chats.js";
import { devicesFor, orgById, userById } from "../store/queries.js";
import { READ, invalid, queryText } from "./inbox-common.js";
import { RANGES, noise, seriesOf } from "./reports-series.js";

// The reports: message traffic, the customer-service report, flow statistics, the
// history of sent messages, one-time code verifications, the activity log and the
// organisation's members.
const REPORT = "org.report.view";
const ACTIVITY = "org.activity.view";
const RETENTION_DAYS = 30;
const SENT_STATUSES = ["sent", "delivered", "read"];
const VERIFY_STATUSES = ["pending", "confirmed", "expired"];
const VIAS = ["dashboard", "api", "auto_reply", "broadcast", "phone"];

const shown = new Intl.DateTimeFormat("id-ID", {
  dateStyle: "medium",
  timeStyle: "short",
  timeZone: "Asia/Jakarta",
});

function rangeOf(ctx, allowed = RANGES) {
  const range = queryText(ctx, "range") || Object.keys(allowed)[0];
  if (!(range in allowed)) {
    throw invalid("range", `Rentang harus salah satu dari ${Object.keys(allowed).join(", ")}.`);
  }
  return range;
}

// The numbers a report covers: every one the user reaches, or the one asked for.
function devicesOfReport(ctx) {
  const all = devicesFor(ctx.store.db, ctx.org.id, ctx.member);
  const jid = queryText(ctx, "device_jid");
  if (jid === "") return all;
  const one = all.filter((d) => d.jid === jid);
  if (one.length === 0) throw new HttpError(404, "Nomor WhatsApp tidak ditemukan");
  return one;
}

function traffic(ctx) {
  const range = rangeOf(ctx);
  const devices = devicesOfReport(ctx);
  const series = seriesOf(
    devices.map((d) => d.jid),
    range,
  );
  const sum = (pick) => series.reduce((n, b) => n + pick(b), 0);
  const incoming = sum((b) => b.incoming);
  return ok({
    summary: { incoming, outgoing: sum((b) => b.outgoing), chats: Math.round(incoming / 3.2) },
    trend: series.map(({ bucket, incoming: i, outgoing: o }) => ({
      bucket,
      incoming: i,
      outgoing: o,
    })),
    by_device: devices
      .map((d) => ({
        device_jid: d.jid,
        name: d.name,
        incoming: series.reduce((n, b) => n + b.by_key[d.jid].incoming, 0),
        outgoing: series.reduce((n, b) => n + b.by_key[d.jid].outgoing, 0),
      }))
      .filter((row) => row.incoming + row.outgoing > 0),
  });
}

function percentile(values, p) {
  if (values.length === 0) return null;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// The customer-service agents: members who read chats, and a former member.
function agentsOf(ctx, range, scale) {
  const org = orgById(ctx.store.db, ctx.org.id);
  const people = org.members
    .filter((m) => m.is_owner || m.permissions.includes(READ))
    .map((m) => ({ user_id: m.user_id, name: userById(ctx.store.db, m.user_id).full_name }));
  people.push({ user_id: undefined, name: "" });
  return people.map((person, i) => {
    const key = `${ctx.org.id}|${range}|${person.name}|${i}`;
    // The last agent of the list never answered in the range.
    const answered = i === people.length - 2 ? 0 : Math.round(scale * (0.5 + noise(key)));
    const median = answered ? Math.round(60 + 400 * noise(`${key}|m`)) : null;
    const row = {
      name: person.name,
      replies: answered + Math.round(answered * 0.6),
      conversations: Math.max(answered > 0 ? 1 : 0, Math.round(answered / 3)),
      median_seconds: median,
      p90_seconds: median === null ? null : median * 3 + 40,
      answered,
      within_5m_pct: answered ? Math.round(1000 * (0.5 + 0.45 * noise(`${key}|w`))) / 10 : 0,
      open_assigned: Math.round(4 * noise(`${key}|o`)),
    };
    if (person.user_id !== undefined) row.user_id = String(person.user_id);
    return row;
  });
}

function csReport(ctx) {
  const range = rangeOf(ctx);
  const devices = devicesOfReport(ctx);
  const series = seriesOf(
    devices.map((d) => d.jid),
    range,
  );
  const incoming = series.reduce((n, b) => n + b.incoming, 0);
  const outgoing = series.reduce((n, b) => n + b.outgoing, 0);
  const answered = series.reduce((n, b) => n + b.answered, 0);
  const bursts = Math.round(answered * 1.18);
  const medians = series.filter((b) => b.median_seconds !== null).map((b) => b.median_seconds);
  // What is open and waiting now comes from the inbox itself.
  let open = 0;
  let unanswered = 0;
  for (const device of devices) {
    for (const chat of chatsOfDevice(ctx.store.inbox, device.jid)) {
      if (chat.status !== "open") continue;
      open += 1;
      if (chat.waiting_since !== null) unanswered += 1;
    }
  }
  const byVia = {};
  let left = outgoing;
  VIAS.forEach((via, i) => {
    const share = i === VIAS.length - 1 ? left : Math.round(outgoing * [0.45, 0.1, 0.25, 0.12][i]);
    byVia[via] = share;
    left -= share;
  });
  return ok({
    range,
    retention_days: RETENTION_DAYS,
    summary: {
      median_seconds: percentile(medians, 0.5),
      p90_seconds: percentile(medians, 0.9),
      within_5m_pct: bursts ? Math.round((1000 * answered * 0.74) / bursts) / 10 : 0,
      answered,
      bursts,
      conversations_started: Math.round(incoming / 6),
      resolved: Math.round(incoming / 9),
      incoming,
      outgoing,
      open,
      unanswered,
      outgoing_by_via: byVia,
    },
    trend: series.map((b) => ({
      bucket: b.bucket,
      incoming: b.incoming,
      outgoing: b.outgoing,
      median_seconds: b.median_seconds,
    })),
    agents: agentsOf(ctx, range, Math.max(1, answered / 5)),
  });
}

// Page and per_page from the query, 1 and 10 unless given; 422 when not numbers.
function paging(ctx) {
  const page = Number(queryText(ctx, "page") || "1");
  const perPage = Number(queryText(ctx, "per_page") || "10");
  if (!Number.isInteger(page) || page < 1) throw invalid("page", "Halaman tidak valid.");
  if (!Number.isInteger(perPage) || perPage < 1 || perPage > 100) {
    throw invalid("per_page", "Jumlah per halaman harus 1–100.");
  }
  return { page, perPage };
}

function paged(ctx, rows) {
  const { page, perPage } = paging(ctx);
  const total = rows.length;
  const lastPage = Math.max(1, Math.ceil(total / perPage));
  const start = (page - 1) * perPage;
  const data = rows.slice(start, start + perPage);
  return ok(data, {
    meta: {
      current_page: page,
      last_page: lastPage,
      per_page: perPage,
      from: data.length ? start + 1 : null,
      to: data.length ? start + data.length : null,
      total,
    },
  });
}

function oneOf(ctx, key, allowed) {
  const value = queryText(ctx, key);
  if (value !== "" && !allowed.includes(value)) {
    throw invalid(key, `Nilai ${key} harus salah satu dari ${allowed.join(", ")}.`);
  }
  return value;
}

function deviceFilter(ctx) {
  const jid = queryText(ctx, "device_jid");
  if (jid !== "") devicesOfReport(ctx);
  return jid;
}

const stamp = (ms) => shown.format(new Date(ms));
const iso = (ms) => new Date(ms).toISOString();

function sentStatus(row, now) {
  const age = now - row.at;
  if (row.read_after_ms !== null && age >= row.read_after_ms) return "read";
  return age >= row.delivered_after_ms ? "delivered" : "sent";
}

// Messages the users sent from the inbox during this run, with their real ticks.
function inboxSent(ctx, since, reachable) {
  const rows = [];
  for (const [key, thread] of ctx.store.inbox.messages) {
    const [deviceJid, chatJid] = key.split("|");
    const device = reachable.get(deviceJid);
    if (!device) continue;
    for (const m of thread) {
      if (!m.from_me || (m.at ?? 0) < since) continue;
      const chat = ctx.store.inbox.chatIndex.get(key);
      rows.push({
        id: `msg-${m.id}`,
        at: m.at,
        sent_via: "dashboard",
        sent_by_name: m.sent_by_name ?? "",
        device_jid: deviceJid,
        device_name: device.name,
        chat_jid: chatJid,
        chat_name: chat?.name ?? "",
        media_type: m.media_type ?? "",
        text: m.text ?? "",
        status: m.status || "sent",
      });
    }
  }
  return rows;
}

function sentMessages(ctx) {
  const status = oneOf(ctx, "status", SENT_STATUSES);
  const jid = deviceFilter(ctx);
  const search = queryText(ctx, "search").trim().toLowerCase();
  const reports = ctx.store.db.reports;
  const now = Date.now();
  const reachable = new Map(
    devicesFor(ctx.store.db, ctx.org.id, ctx.member).map((d) => [d.jid, d]),
  );
  const seeded = reports.sent
    .filter((r) => r.org_id === ctx.org.id && reachable.has(r.device_jid))
    .map((r) => {
      const at = reports.seeded_at + r.created_ms;
      return { ...r, at, status: sentStatus({ ...r, at }, now) };
    });
  const rows = [...inboxSent(ctx, reports.seeded_at, reachable), ...seeded]
    .filter(
      (r) =>
        (status === "" || r.status === status) &&
        (jid === "" || r.device_jid === jid) &&
        (search === "" ||
          [r.text, r.chat_name, r.chat_jid.split("@")[0]].some((t) =>
            t.toLowerCase().includes(search),
          )),
    )
    .sort((a, b) => b.at - a.at)
    .map((r) => ({
      id: r.id,
      sent_at: stamp(r.at),
      sent_via: r.sent_via,
      sent_by_name: r.sent_by_name,
      device_jid: r.device_jid,
      device_name: r.device_name,
      chat_jid: r.chat_jid,
      chat_name: r.chat_name,
      media_type: r.media_type,
      text: r.text,
      status: r.status,
    }));
  return paged(ctx, rows);
}

function verificationView(row, seededAt, now) {
  const created = seededAt + row.created_ms;
  const expires = seededAt + row.expires_ms;
  const confirmAt = row.confirm_ms === null ? null : seededAt + row.confirm_ms;
  let status = "pending";
  if (confirmAt !== null && confirmAt <= now && confirmAt <= expires) status = "confirmed";
  else if (expires <= now) status = "expired";
  const confirmed = status === "confirmed";
  return {
    id: row.id,
    created_at: stamp(created),
    device_jid: row.device_jid,
    code: row.code,
    reference: row.reference,
    status,
    expires_at: iso(expires),
    phone: row.phone,
    confirmed_phone: confirmed ? row.confirmed_phone : "",
    confirmed_at: confirmed ? iso(confirmAt) : null,
    at: created,
  };
}

function verifications(ctx) {
  const status = oneOf(ctx, "status", VERIFY_STATUSES);
  const jid = deviceFilter(ctx);
  const { seeded_at: seededAt, verifications: all } = ctx.store.db.reports;
  const now = Date.now();
  const rows = all
    .filter((r) => r.org_id === ctx.org.id && (jid === "" || r.device_jid === jid))
    .map((r) => verificationView(r, seededAt, now))
    .filter((r) => status === "" || r.status === status)
    .sort((a, b) => b.at - a.at)
    .map(({ at, ...row }) => row);
  return paged(ctx, rows);
}

const DATE = /^\d{4}-\d{2}-\d{2}$/;

function dateBound(ctx, key) {
  const value = queryText(ctx, key);
  if (value !== "" && !DATE.test(value)) throw invalid(key, "Tanggal harus berformat YYYY-MM-DD.");
  return value;
}

// The day of a moment in the organisation's zone (UTC+7), as YYYY-MM-DD.
const localDay = (ms) => new Date(ms + 7 * 3_600_000).toISOString().slice(0, 10);

function activity(ctx) {
  const search = queryText(ctx, "search").trim().toLowerCase();
  const userId = queryText(ctx, "user_id");
  const from = dateBound(ctx, "date_from");
  const to = dateBound(ctx, "date_to");
  const { seeded_at: seededAt, activity: all } = ctx.store.db.reports;
  const rows = all
    .filter((r) => r.org_id === ctx.org.id)
    .map((r) => ({ ...r, at: seededAt + r.created_ms }))
    .filter(
      (r) =>
        (search === "" || r.path.toLowerCase().includes(search)) &&
        (userId === "" || String(r.user_id) === userId) &&
        (from === "" || localDay(r.at) >= from) &&
        (to === "" || localDay(r.at) <= to),
    )
    .sort((a, b) => b.at - a.at)
    .map((r) => ({
      id: r.id,
      f_created_at: stamp(r.at),
      actor: { ...r.actor },
      action: r.action,
      request_body: r.request_body,
      method: r.method,
      path: r.path,
      status_code: r.status_code,
    }));
  return paged(ctx, rows);
}

function members(ctx) {
  const org = orgById(ctx.store.db, ctx.org.id);
  return ok(
    org.members.map((m) => {
      const user = userById(ctx.store.db, m.user_id);
      return { user_id: String(user.id), name: user.full_name, email: user.email };
    }),
  );
}

export function reportRoutes({ http: router }) {
  router.get("/api/wa/traffic", traffic, { permission: READ });
  router.get("/api/org/reports/cs", csReport, { permission: REPORT });
  router.get("/api/wa/sent-messages", sentMessages, { permission: READ });
  router.get("/api/org/verifications", verifications, { permission: READ });
  router.get("/api/org/activity", activity, { permission: ACTIVITY });
  router.get("/api/org/members", members, { org: true });
}
