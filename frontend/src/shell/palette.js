// What the command palette lists for a query, and how the highlight moves.

/**
 * The visible sections whose label holds the trimmed query (any case), then, for a
 * non-empty query while the inbox is visible, the entry that searches the chats for it.
 */
export function paletteEntries(sections, query) {
  const q = String(query ?? "").trim();
  const needle = q.toLowerCase();
  const entries = sections
    .filter((s) => s.label.toLowerCase().includes(needle))
    .map((s) => ({ id: `p-${s.key}`, label: s.label, icon: s.icon, section: s.key }));
  if (q !== "" && sections.some((s) => s.key === "chat")) {
    entries.push({ id: "p-search", label: `Cari chat “${q}”`, icon: "search", search: q });
  }
  return entries;
}

/** The highlight after a step of +1 or -1 through n entries, wrapping round. */
export function stepIndex(i, n, step) {
  return n === 0 ? 0 : (i + step + n) % n;
}
