// How broadcasts and stories move on. Nothing runs in the background: every read brings a
// record up to the moment asked for, so the same record read twice at the same moment looks
// the same, and tests can pass their own `now`. Times are compressed: a recipient every
// `send_ms`, a tick to delivered and read shortly after.
export const CAMPAIGN_TIMING = Object.freeze({
  send_ms: 1500,
  delivered_ms: 2000,
  read_ms: 5000,
  story_post_ms: 3000,
  story_view_ms: 4000,
  story_live_ms: 24 * 60 * 60_000,
});

const DAY = 24 * 60 * 60_000;

export function normalisePhone(text) {
  const digits = String(text ?? "").replace(/\D/g, "");
  return digits.startsWith("0") ? `62${digits.slice(1)}` : digits;
}

function minutesOf(hhmm) {
  const [h, m] = String(hhmm ?? "").split(":");
  return (Number(h) || 0) * 60 + (Number(m) || 0);
}

function dayStart(ms) {
  const d = new Date(ms);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

// Today's target of a gradual broadcast: a day's count between min and max.
export function dailyTarget(pacing, ms) {
  const span = pacing.daily_max - pacing.daily_min + 1;
  return pacing.daily_min + (Math.floor(dayStart(ms) / DAY) % span);
}

function sentOn(b, ms) {
  const start = dayStart(ms);
  return b.recipients.filter(
    (r) => r.status === "sent" && r.sent_ms >= start && r.sent_ms < start + DAY,
  ).length;
}

// The next sending day at or after `ms` whose start of window is still ahead (or today).
function nextWindow(pacing, ms) {
  for (let d = 0; d < 400; d += 1) {
    const day = dayStart(ms) + d * DAY;
    if (!pacing.days.includes(new Date(day).getDay())) continue;
    const open = day + minutesOf(pacing.window_start) * 60_000;
    if (d === 0 && ms > open) return ms;
    return open;
  }
  return ms;
}

// Gives every pending recipient its moment: all of them one after another from `from` when
// sending at once; a gradual broadcast sends today's remaining share now and plans the rest
// for the following sending days.
export function plan(b, from) {
  const pending = b.recipients.filter((r) => r.status === "pending");
  if (!b.pacing) {
    pending.forEach((r, i) => (r.due_ms = from + (i + 1) * CAMPAIGN_TIMING.send_ms));
    return;
  }
  let day = nextWindow(b.pacing, from);
  let left = dailyTarget(b.pacing, day) - (dayStart(day) === dayStart(from) ? sentOn(b, from) : 0);
  let step = 0;
  for (const r of pending) {
    while (left <= 0) {
      day = nextWindow(b.pacing, dayStart(day) + DAY);
      left = dailyTarget(b.pacing, day);
      step = 0;
    }
    step += 1;
    r.due_ms =
      dayStart(day) === dayStart(from)
        ? from + step * CAMPAIGN_TIMING.send_ms
        : day + step * 180_000;
    left -= 1;
  }
}

// What happens to one recipient when its moment comes.
function deliver(b, r, knownPhones) {
  r.sent_ms = r.due_ms;
  if (r.phone.length < 10 || r.phone.length > 15) {
    Object.assign(r, { status: "failed", error: "Nomor tidak valid" });
  } else if (b.known_only && !knownPhones.has(r.phone)) {
    Object.assign(r, { status: "skipped", error: "Belum pernah chat dengan nomor ini" });
  } else if (r.phone.endsWith("99") && r.attempts === 0) {
    // A number WhatsApp refuses on the first try; a retry goes through.
    Object.assign(r, { status: "failed", error: "Nomor tidak terdaftar di WhatsApp" });
  } else {
    Object.assign(r, { status: "sent", error: "" });
  }
  r.attempts += 1;
}

// Brings a broadcast up to `now`.
export function advanceBroadcast(b, now, knownPhones = new Set()) {
  if (b.status === "scheduled" && b.scheduled_ms !== null && b.scheduled_ms <= now) {
    b.status = "running";
    plan(b, b.scheduled_ms);
  }
  if (b.status === "running") {
    for (const r of b.recipients) {
      if (r.status === "pending" && r.due_ms !== null && r.due_ms <= now)
        deliver(b, r, knownPhones);
    }
    if (b.recipients.every((r) => r.status !== "pending")) b.status = "done";
  }
  for (const r of b.recipients) {
    if (r.status !== "sent") continue;
    // Some numbers read, the rest only receive.
    if (now >= r.sent_ms + CAMPAIGN_TIMING.read_ms && Number(r.phone.at(-1)) % 2 === 0) {
      r.ticks = "read";
    } else if (now >= r.sent_ms + CAMPAIGN_TIMING.delivered_ms) r.ticks = "delivered";
  }
}

export function iso(ms) {
  return ms === null || ms === undefined ? null : new Date(ms).toISOString();
}
