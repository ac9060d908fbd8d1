// The contacts picked for a group change or a broadcast: phone → name, kept across pages
// and filters.

/** Whether every contact of the page is picked (false for an empty page). */
export function pageAllSelected(rows, selection) {
  return rows.length > 0 && rows.every((c) => Object.hasOwn(selection, c.phone));
}

/** The header tick box: picks the whole page, or drops it when all of it was picked. */
export function togglePage(rows, selection) {
  const next = { ...selection };
  if (pageAllSelected(rows, selection)) for (const c of rows) delete next[c.phone];
  else for (const c of rows) next[c.phone] = c.name ?? "";
  return next;
}

export function toggleOne(contact, selection) {
  const next = { ...selection };
  if (Object.hasOwn(next, contact.phone)) delete next[contact.phone];
  else next[contact.phone] = contact.name ?? "";
  return next;
}

/** The picked numbers, one per line, for pasting into a broadcast form. */
export function phoneLines(selection) {
  return Object.keys(selection).join("\n");
}

/** The broadcast prefill's recipients. */
export function recipientsOf(selection) {
  return Object.entries(selection).map(([phone, name]) => ({ phone, name }));
}

/** The label of a row's tick box. */
export function pickLabel(contact) {
  return `Pilih ${contact.name || `+${contact.phone}`}`;
}
