// The reports: range reports, history tables and the organisation's members.
import { callApi, callPage } from "./call.js";

/** @typedef {{range: string, device_jid?: string}} RangeQuery */

/** @param {RangeQuery} query */
export const traffic = (query) => callApi("GET", "/api/wa/traffic", { query });
/** @param {RangeQuery} query */
export const csReport = (query) => callApi("GET", "/api/org/reports/cs", { query });
/** @param {string} range */
export const flowStatsReport = (range) =>
  callApi("GET", "/api/org/flow-stats", { query: { range } });

/** The paged history tables, by name. */
export const HISTORY = Object.freeze({
  sent: "/api/wa/sent-messages",
  verifications: "/api/org/verifications",
  activity: "/api/org/activity",
});

/**
 * @param {keyof typeof HISTORY} table
 * @param {Record<string, unknown>} query
 */
export function historyPage(table, query) {
  return callPage(HISTORY[table], query);
}

export async function members() {
  return (await callApi("GET", "/api/org/members")) ?? [];
}
