// Message traffic and response times over time, made up but stable: the same
// organisation, number and hour always give the same figures, busier in the shop's
// daytime (UTC+7) than at night, so every range draws a believable chart.
const HOUR_MS = 3_600_000;
const DAY_MS = 24 * HOUR_MS;

export const RANGES = Object.freeze({
  "24h": { buckets: 24, step: HOUR_MS },
  "7d": { buckets: 7, step: DAY_MS },
  "30d": { buckets: 30, step: DAY_MS },
});

// A number in [0, 1) from a text, the same every time.
function noise(text) {
  let h = 2166136261;
  for (let i = 0; i < text.length; i += 1) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  h ^= h >>> 13;
  h = Math.imul(h, 0x5bd1e995);
  return ((h ^ (h >>> 15)) >>> 0) / 2 ** 32;
}

// How busy a local hour is, 0.05 at night to 1 around midday and evening.
function daytime(localHour) {
  if (localHour < 7 || localHour >= 23) return 0.05;
  if (localHour < 9) return 0.4;
  if (localHour < 12) return 0.9;
  if (localHour < 14) return 1;
  if (localHour < 17) return 0.8;
  if (localHour < 21) return 0.95;
  return 0.5;
}

const pad = (n) => String(n).padStart(2, "0");

function bucketText(ms, hourly) {
  const d = new Date(ms);
  const day = `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`;
  return hourly ? `${day} ${pad(d.getUTCHours())}` : day;
}

// One hour's traffic of one number.
function hourOf(key, hourMs) {
  const local = (new Date(hourMs).getUTCHours() + 7) % 24;
  const busy = daytime(local) * (0.6 + 0.8 * noise(`${key}|${hourMs}`));
  const incoming = Math.round(busy * 42);
  const outgoing = Math.round(incoming * (0.7 + 0.6 * noise(`${key}|out|${hourMs}`)));
  const answered = Math.floor(incoming * 0.3);
  // Slower at night, when fewer people are at work; null when nothing was answered.
  const median =
    answered === 0
      ? null
      : Math.round(90 + 900 * (1 - daytime(local)) * noise(`${key}|m|${hourMs}`));
  return { incoming, outgoing, answered, median };
}

/**
 * The buckets of a range ending now, oldest first, for these numbers' keys:
 * {bucket, incoming, outgoing, answered, median_seconds, by_key{key: {incoming, outgoing}}}.
 */
export function seriesOf(keys, rangeKey, now = Date.now()) {
  const { buckets, step } = RANGES[rangeKey];
  const hourly = step === HOUR_MS;
  const lastStart = hourly
    ? Math.floor(now / HOUR_MS) * HOUR_MS
    : Math.floor(now / DAY_MS) * DAY_MS;
  const out = [];
  for (let b = buckets - 1; b >= 0; b -= 1) {
    const start = lastStart - b * step;
    const entry = {
      bucket: bucketText(start, hourly),
      incoming: 0,
      outgoing: 0,
      answered: 0,
      weighted: 0,
      by_key: {},
    };
    for (const key of keys) {
      const mine = { incoming: 0, outgoing: 0 };
      for (let h = start; h < start + step && h <= now; h += HOUR_MS) {
        const hour = hourOf(key, h);
        mine.incoming += hour.incoming;
        mine.outgoing += hour.outgoing;
        entry.answered += hour.answered;
        if (hour.median !== null) entry.weighted += hour.median * hour.answered;
      }
      entry.incoming += mine.incoming;
      entry.outgoing += mine.outgoing;
      entry.by_key[key] = mine;
    }
    entry.median_seconds = entry.answered > 0 ? Math.round(entry.weighted / entry.answered) : null;
    delete entry.weighted;
    out.push(entry);
  }
  return out;
}

export { noise };
