// The customer-service report's sending channels, agent rows and CSV.
import { formatPercent } from "../../format/report.js";
import { reportCsvName } from "./reportCsv.js";

export const VIAS = Object.freeze([
  ["dashboard", "Dasbor"],
  ["api", "API"],
  ["auto_reply", "Balasan otomatis"],
  ["broadcast", "Broadcast"],
  ["phone", "Ponsel"],
]);

export const FORMER_MEMBER = "Mantan anggota";

/** A number with the given decimals; an absent value as an empty cell. */
export function csvNumber(value, decimals) {
  if (value === null || value === undefined || Number.isNaN(Number(value))) return "";
  return Number(value).toFixed(decimals);
}

const answered = (agent) => Number(agent?.answered) > 0;

/** "≤ 5 mnt" of an agent: the percentage when they answered anything, else "—". */
export function agentWithin(agent) {
  return answered(agent) ? formatPercent(agent.within_5m_pct) : "—";
}

export function csCsvRows(answer) {
  const summary = answer?.summary ?? {};
  const rows = [
    ["range", answer?.range ?? ""],
    [
      "median_response_s",
      csvNumber(summary.median_seconds, 0),
      "p90_response_s",
      csvNumber(summary.p90_seconds, 0),
      "within_5m_pct",
      csvNumber(summary.within_5m_pct, 1),
    ],
    [],
    [
      "agent",
      "replies",
      "rooms",
      "median_response_s",
      "p90_response_s",
      "within_5m_pct",
      "open_assigned",
    ],
  ];
  for (const agent of answer?.agents ?? []) {
    rows.push([
      agent.name || FORMER_MEMBER,
      agent.replies,
      agent.conversations,
      csvNumber(agent.median_seconds, 0),
      csvNumber(agent.p90_seconds, 0),
      answered(agent) ? csvNumber(agent.within_5m_pct, 1) : "",
      agent.open_assigned,
    ]);
  }
  return rows;
}

/** "pelaso-cs-report-7d-2026-03-20.csv", the date in UTC. */
export function csCsvName(range, now = new Date()) {
  return reportCsvName(`cs-report-${range}`, now);
}
