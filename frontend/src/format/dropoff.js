// Where chats left a flow: step names and the two-part bars of the drop-off list, shared by
// the flow page and the reports screen.

export const STEP_TYPE_LABELS = Object.freeze({
  message: "Pesan",
  ask: "Tanya",
  choice: "Pilihan",
  condition: "Kondisi",
  action: "Aksi",
  end: "Selesai",
});

export const DELETED_STEP = "Langkah yang sudah dihapus";
export const NO_STOPS_TEXT = "Belum ada chat yang berhenti di tengah. Bagus.";
export const NO_CHATS_TEXT = "Belum ada chat yang masuk ke flow ini pada rentang ini.";

const TEXT_CUT = 40;

/** The step type's name; an unknown type reads as its raw key. */
export function stepTypeLabel(type) {
  return STEP_TYPE_LABELS[type] ?? String(type ?? "");
}

/** The text cut to `max` characters (whole characters, not code units), "…" when cut. */
export function cutText(text, max) {
  const chars = Array.from(text);
  return chars.length > max ? `${chars.slice(0, max).join("")}…` : text;
}

/** "3. Tanya · Boleh tahu nama Kakak?" for the node with that id, or the deleted-step text. */
export function stepLabel(nodes, nodeId) {
  const list = Array.isArray(nodes) ? nodes : [];
  const index = list.findIndex((node) => node?.id === nodeId);
  if (index < 0) return DELETED_STEP;
  const node = list[index];
  const head = `${index + 1}. ${stepTypeLabel(node.type)}`;
  const text = typeof node.text === "string" ? node.text.trim() : "";
  return text ? `${head} · ${cutText(text, TEXT_CUT)}` : head;
}

const count = (value) => (Number.isFinite(Number(value)) ? Math.max(0, Number(value)) : 0);

/**
 * One row per drop-off entry, in the given order: the label, both counts, their bar widths
 * as percentages of the largest abandoned + escaped of all rows (at least 1), and the title.
 */
export function dropoffRows(stats, nodes) {
  const entries = Array.isArray(stats?.drop_off) ? stats.drop_off : [];
  const largest = Math.max(
    1,
    ...entries.map((entry) => count(entry?.abandoned) + count(entry?.escaped)),
  );
  return entries.map((entry, index) => {
    const abandoned = count(entry?.abandoned);
    const escaped = count(entry?.escaped);
    return {
      key: `${index}:${entry?.node_id ?? ""}`,
      label: stepLabel(nodes, entry?.node_id),
      abandoned,
      escaped,
      abandonedWidth: (abandoned / largest) * 100,
      escapedWidth: (escaped / largest) * 100,
      title: `${abandoned} berhenti menjawab, ${escaped} minta tim`,
    };
  });
}

/** The line shown instead of rows: praise when chats started, else the quiet-period text. */
export function dropoffEmptyText(stats) {
  return Number(stats?.started) > 0 ? NO_STOPS_TEXT : NO_CHATS_TEXT;
}
