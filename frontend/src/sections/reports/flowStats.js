// Figures of the flow statistics tab.
export const FLOW_RANGES = Object.freeze([
  { key: "7d", label: "7 hari" },
  { key: "30d", label: "30 hari" },
  { key: "90d", label: "90 hari" },
]);

/** `part` as a rounded share of `started` with "%"; "" when nothing started. */
export function shareOf(part, started) {
  const total = Number(started) || 0;
  if (total <= 0) return "";
  return `${Math.round(((Number(part) || 0) / total) * 100)}%`;
}

/** The completion rate of a row: "—" when nothing started. */
export function completionRate(row) {
  return shareOf(row?.completed, row?.started) || "—";
}
