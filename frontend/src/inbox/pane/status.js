// Delivery status of a message: how far it got, and the words for its tick.

/** How far each status got; any other status (such as "failed") counts as sent. */
export const STATUS_RANK = Object.freeze({ pending: 0, waiting: 0, "": 1, delivered: 2, read: 3 });

const STATUS_TIPS = Object.freeze({
  pending: "Mengirim…",
  waiting: "Menunggu koneksi",
  delivered: "Diterima",
  read: "Dibaca",
  failed: "Gagal terkirim",
});

export function statusRank(status) {
  return Object.hasOwn(STATUS_RANK, status ?? "") ? STATUS_RANK[status ?? ""] : 1;
}

/**
 * The status after news about a message: ticks never move backwards, and a pending
 * message always takes what the service says.
 */
export function mergedStatus(old, next) {
  const current = old ?? "";
  const incoming = next ?? "";
  if (current !== "pending" && current !== "waiting" && statusRank(current) >= statusRank(incoming))
    return current;
  return incoming;
}

export function statusTip(status) {
  return STATUS_TIPS[status] ?? "Terkirim";
}
