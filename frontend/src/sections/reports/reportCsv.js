// The report tables as CSV rows, and their file names. The cells are made safe by `toCsv`.
import { historyPage } from "../../api/reports.js";
import { orgStore } from "../../stores/org.js";
import { actionName } from "./actions.js";
import { sentBy, verifyDevice } from "./history.js";

const FORMER = "Mantan anggota";
const userPart = (jid) => String(jid ?? "").split("@")[0];

/** "pelaso-<kind>-2026-03-20.csv", the date in UTC. */
export function reportCsvName(kind, now = new Date()) {
  return `pelaso-${kind}-${now.toISOString().slice(0, 10)}.csv`;
}

export function trafficCsvRows(byDevice, nameOf) {
  return [
    ["device", "number", "incoming", "outgoing", "total"],
    ...byDevice.map((row) => [
      nameOf(row),
      userPart(row.device_jid),
      row.incoming ?? 0,
      row.outgoing ?? 0,
      (row.incoming ?? 0) + (row.outgoing ?? 0),
    ]),
  ];
}

export function sentCsvRows(rows) {
  return [
    ["sent_at", "device", "chat", "chat_name", "sent_by", "media_type", "text", "status"],
    ...rows.map((row) => [
      row.sent_at,
      row.device_name || userPart(row.device_jid),
      userPart(row.chat_jid).split(":")[0],
      row.chat_name,
      sentBy(row),
      row.media_type,
      row.text,
      row.status,
    ]),
  ];
}

export function verificationCsvRows(rows, devices) {
  const keys = ["code", "reference", "status", "expires_at", "phone", "confirmed_phone"];
  return [
    ["created_at", "device", ...keys, "confirmed_at"],
    ...rows.map((row) => [
      row.created_at,
      verifyDevice(row, devices),
      ...keys.map((k) => row[k]),
      row.confirmed_at,
    ]),
  ];
}

export function activityCsvRows(rows) {
  return [
    ["created_at", "actor", "actor_type", "actor_email", "action", "method", "path", "status_code"],
    ...rows.map((row) => [
      row.f_created_at,
      row.actor?.name || FORMER,
      row.actor?.type,
      row.actor?.email,
      actionName(row.action),
      row.method,
      row.path,
      row.status_code,
    ]),
  ];
}

export const EXPORT_PER_PAGE = 100;
export const EXPORT_MAX_PAGES = 100;

/**
 * Every row of a history table (by its name in HISTORY) under `filters`, a page of 100 after
 * the other (at most 100 pages); null when `still()` says the answer is no longer wanted.
 */
export async function allRows(table, filters, still = () => true) {
  const rows = [];
  for (let page = 1; page <= EXPORT_MAX_PAGES; page += 1) {
    const answer = await historyPage(table, { ...filters, page, per_page: EXPORT_PER_PAGE });
    if (!still()) return null;
    rows.push(...(answer.data ?? []));
    if (page >= (answer.meta?.last_page ?? 1) || (answer.data ?? []).length === 0) break;
  }
  return rows;
}

/**
 * The CSV rows of a paged list as its filters stand now, made by `toRows`; null when the
 * organisation or a filter changed before every page arrived.
 */
export function listExport(table, filters, toRows) {
  return async () => {
    const org = orgStore.id;
    const shown = JSON.stringify(filters);
    const still = () => org === orgStore.id && shown === JSON.stringify(filters);
    const rows = await allRows(table, { ...filters }, still);
    return rows && toRows(rows);
  };
}
