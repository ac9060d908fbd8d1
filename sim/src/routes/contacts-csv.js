// The contacts export as CSV. A cell that a spreadsheet would run as a formula (starting
// with =, +, -, @, a tab or a carriage return) is prefixed with an apostrophe.
const HEADER = ["Nama", "Nomor", "Email", "Perusahaan", "Tag", "Catatan", "Jumlah pesan"];
const FORMULA = /^[=+\-@\t\r]/;

export function csvCell(value) {
  let text = String(value ?? "");
  if (FORMULA.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) || text !== text.trim() ? `"${text.replace(/"/g, '""')}"` : text;
}

export function contactsCsv(rows) {
  const lines = [
    HEADER,
    ...rows.map((c) => [
      c.name,
      c.phone,
      c.email,
      c.company,
      c.tags.join(", "),
      c.notes,
      c.stats.message_count,
    ]),
  ];
  return `\uFEFF${lines.map((cells) => cells.map(csvCell).join(",")).join("\r\n")}\r\n`;
}
