// Figures of one series of round trips, and the table that prints them.

import { printMarkdownTable } from "../support/table.mjs";

function percentile(sorted, p) {
  return sorted[Math.max(0, Math.ceil(p * sorted.length) - 1)];
}

export function summarise({ durations, totalMs, resolution }) {
  const sorted = [...durations].sort((a, b) => a - b);
  return {
    n: durations.length,
    perSecond: (durations.length * 1000) / totalMs,
    mean: durations.reduce((sum, d) => sum + d, 0) / durations.length,
    p50: percentile(sorted, 0.5),
    p95: percentile(sorted, 0.95),
    p99: percentile(sorted, 0.99),
    max: sorted[sorted.length - 1],
    resolution,
  };
}

const fixed = (value, digits) =>
  value === undefined ? "–" : value.toFixed(digits);

export function printTable(rows) {
  const head = [
    "transport",
    "call",
    "n",
    "calls/s",
    "mean ms",
    "p50 ms",
    "p95 ms",
    "p99 ms",
    "max ms",
    "clock ms",
  ];
  const body = rows.map((r) => [
    r.transport,
    r.call,
    String(r.n),
    fixed(r.perSecond, 0),
    fixed(r.mean, 3),
    fixed(r.p50, 3),
    fixed(r.p95, 3),
    fixed(r.p99, 3),
    fixed(r.max, 3),
    r.resolution === undefined ? "–" : String(+r.resolution.toFixed(4)),
  ]);
  printMarkdownTable(head, body);
}
