// The statistics tiles of one flow.
import { formatNumber } from "../../format/report.js";

export const RANGES = Object.freeze([
  { key: "7d", label: "7 hari" },
  { key: "30d", label: "30 hari" },
  { key: "90d", label: "90 hari" },
]);

/** @type {[string, string, boolean][]} */
const TILES = [
  ["started", "Dimulai", false],
  ["completed", "Selesai", true],
  ["to_agent", "Ke tim", true],
  ["abandoned", "Berhenti menjawab", true],
  ["in_progress", "Sedang berjalan", false],
];

/** Share of `started` as a whole percent, halves upward; "" when nothing started. */
export function shareOf(count, started) {
  if (!(Number(started) > 0)) return "";
  return `${Math.floor((Number(count) * 100) / Number(started) + 0.5)}%`;
}

/** The five tiles: label, value ("—" without a record) and share where it has one. */
export function statTiles(stats) {
  return TILES.map(([key, label, shared]) => ({
    key,
    label,
    value: stats ? formatNumber(stats[key] ?? 0) : "—",
    share: stats && shared ? shareOf(stats[key], stats.started) : "",
  }));
}
