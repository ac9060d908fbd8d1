// Figures from series of times, and the tables that print them.

export const JANK_MS = 50;

export function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.max(0, Math.ceil(p * sorted.length) - 1)];
}

export const median = (values) => percentile(values, 0.5);

/**
 * Frame intervals from animation-frame timestamps (p50, p95, max, how many took over 50 ms)
 * and the main thread's long tasks (over 50 ms) and busy ms per frame meanwhile.
 */
export function frameSummary({ stamps, longTasks, busyMs }) {
  const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
  return {
    frames: gaps.length,
    p50: percentile(gaps, 0.5),
    p95: percentile(gaps, 0.95),
    max: gaps.length ? Math.max(...gaps) : NaN,
    janky: gaps.filter((g) => g > JANK_MS).length,
    longTasks: longTasks.length,
    longestTask: longTasks.length ? Math.max(...longTasks) : 0,
    busyPerFrame: busyMs / gaps.length,
  };
}

export const ms = (value) => (Number.isFinite(value) ? value.toFixed(1) : "–");
export const mib = (bytes) => (bytes / (1024 * 1024)).toFixed(1);
export const ratio = (a, b) =>
  Number.isFinite(a) && Number.isFinite(b) && b > 0
    ? `${(a / b).toFixed(2)}×`
    : "–";

export { printMarkdownTable as printTable } from "../support/table.mjs";
