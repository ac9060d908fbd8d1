// The workspace's keyboard shortcuts: the help overlay's table and the key → action map.

export const SHORTCUTS = Object.freeze([
  ["Ctrl+K", "Lompat ke menu atau cari chat"],
  ["Ctrl+F", "Cari chat"],
  ["Alt+↑ / Alt+↓", "Chat sebelumnya / berikutnya"],
  ["Ctrl+N", "Chat baru"],
  ["Ctrl+I", "Panel kontak"],
  ["Ctrl+Shift+E", "Tandai selesai / buka lagi"],
  ["Ctrl+Shift+N", "Ganti Balas ↔ Catatan"],
  ["/", "Shortcut balasan cepat (di kolom balas)"],
  ["Enter / Shift+Enter", "Kirim / baris baru"],
  ["Esc", "Batal balas, lampiran, atau menu"],
  ["Ctrl + / Ctrl − / Ctrl 0", "Perbesar / perkecil / normal"],
  ["Ctrl+/", "Tampilkan daftar ini"],
]);

// Ctrl (or Cmd) with a key that is not a letter; Shift may be needed to type it, so it is
// not looked at.
const CTRL_SYMBOLS = { "/": "help", "=": "zoomIn", "+": "zoomIn", "-": "zoomOut", 0: "zoomReset" };
const CTRL_LETTERS = { f: "search", n: "newChat", i: "contact" };
const CTRL_SHIFT_LETTERS = { e: "toggleStatus", n: "toggleNote" };

/**
 * The action of a key press, or null when the workspace does not handle it. Ctrl+K is the
 * shell's; "/", Enter and the composer's Escape are the composer's.
 */
export function keyAction(event) {
  const key = event.key ?? "";
  if (key === "Escape") return "escape";
  const ctrl = event.ctrlKey || event.metaKey;
  if (event.altKey && !ctrl) {
    if (key === "ArrowUp") return "previous";
    if (key === "ArrowDown") return "next";
    return null;
  }
  if (!ctrl || event.altKey) return null;
  if (CTRL_SYMBOLS[key]) return CTRL_SYMBOLS[key];
  const letter = key.toLowerCase();
  if (event.shiftKey) return CTRL_SHIFT_LETTERS[letter] ?? null;
  return CTRL_LETTERS[letter] ?? null;
}
