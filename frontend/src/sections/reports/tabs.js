// The tabs of the reports screen and which one is current.
export const REPORT_TABS = Object.freeze([
  { key: "reports", label: "Laporan CS", permission: "org.report.view" },
  { key: "flows", label: "Statistik Flow", permission: "org.flow.manage" },
  { key: "sent", label: "Riwayat Pengiriman", permission: "org.chat.read" },
  { key: "verifications", label: "Verifikasi OTP", permission: "org.chat.read" },
  { key: "activity", label: "Log Aktivitas", permission: "org.activity.view" },
]);

/** The tabs whose permission passes the given test. */
export function offeredTabs(allowed) {
  return REPORT_TABS.filter((tab) => allowed(tab.permission));
}

/** The current tab while it is offered, else the first offered one ("" with none). */
export function currentTab(current, offered) {
  return offered.some((t) => t.key === current) ? current : (offered[0]?.key ?? "");
}
