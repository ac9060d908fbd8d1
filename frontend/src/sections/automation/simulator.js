// The flow simulator's texts: message pieces, reply delays, log lines and suggestions.

export const END_LINES = Object.freeze({
  finished: "Flow selesai, sesi ditutup",
  handover: "Sesi diserahkan ke agen",
  escaped: "Pelanggan meminta agen, bot berhenti",
  loop: "Dihentikan: flow berputar tanpa menunggu jawaban",
  node_missing: "Langkah tidak ditemukan, sesi ditutup",
});

const SIGNS = { ">=": "≥", "<=": "≤", "==": "=", contains: "mengandung" };

/**
 * A message as plain pieces: runs between two asterisks on one line are bold. Pieces are
 * shown as text, never as markup, so a service text cannot inject elements.
 */
export function messagePieces(text) {
  const pieces = [];
  for (const [i, line] of String(text ?? "")
    .split("\n")
    .entries()) {
    if (i > 0) pieces.push({ text: "\n", bold: false });
    let last = 0;
    for (const match of line.matchAll(/\*([^*]+)\*/g)) {
      if (match.index > last) pieces.push({ text: line.slice(last, match.index), bold: false });
      pieces.push({ text: match[1], bold: true });
      last = match.index + match[0].length;
    }
    if (last < line.length) pieces.push({ text: line.slice(last), bold: false });
  }
  return pieces;
}

/** How long the bot types before a reply: 500 ms plus 10 ms a character, at most 1300 ms. */
export function replyDelay(text, reducedMotion = false) {
  if (reducedMotion) return 80;
  return 500 + Math.min(800, 10 * String(text ?? "").length);
}

/** The log line and tone of a step; null for steps without one. */
export function logLine(step) {
  switch (step.kind) {
    case "saved":
      return { text: `Disimpan: ${step.var} = ${step.value}`, tone: "" };
    case "invalid":
      return { text: `Jawaban "${step.value}" tidak valid, bot bertanya ulang`, tone: "warn" };
    case "check":
      return {
        text: `Cek ${step.var} ${SIGNS[step.op] ?? step.op} ${step.value}: ${step.pass ? "ya" : "tidak"}`,
        tone: "warn",
      };
    case "action": {
      const action = step.action ?? {};
      if (action.kind === "crm")
        return { text: "Data disimpan ke kartu kontak di CRM", tone: "ok" };
      if (action.kind === "tag") return { text: `Tag "${action.tag}" ditambahkan`, tone: "ok" };
      if (action.kind === "webhook")
        return { text: `Webhook dikirim ke ${action.url}`, tone: "ok" };
      return {
        text: 'Chat diserahkan ke tim: diberi label "perlu-agen", catatan konteks ditulis, tim diberi tahu',
        tone: "ok",
      };
    }
    case "end":
      return { text: END_LINES[step.text] ?? String(step.text ?? ""), tone: "" };
    case "nomatch":
      return { text: "Tidak ada kata pemicu yang cocok, pesan masuk ke inbox tim", tone: "warn" };
    default:
      return null;
  }
}

/** The "Coba ketik:" chips for where the bot stands. */
export function suggestions(state, nodes, trigger) {
  const node = state ? nodes.find((n) => n.id === state.node_id) : null;
  if (!node) return [...new Set([trigger?.[0] || "halo", "halo"])];
  if (node.type === "choice") return (node.options ?? []).map((_, i) => String(i + 1));
  switch (node.validate) {
    case "number": {
      const min = node.min ?? 1;
      const max = node.max ?? 10;
      return [String(min), String(Math.min(max, min + 5)), "abc"];
    }
    case "email":
      return ["rina@contoh.com", "rina@"];
    case "phone":
      return ["081234567890", "123"];
    case "date":
      return ["25/12/2026", "besok"];
  }
  const save = String(node.save ?? "").toLowerCase();
  if (save.includes("nama")) return ["Rina"];
  if (/tanggal|waktu|jam|hari/.test(save)) return ["Senin jam 10"];
  if (save.includes("alamat")) return ["Jl. Melati 5"];
  return ["Contoh jawaban"];
}

/** The shape of the flow that restarts a running simulation when it changes. */
export function structureKey(nodes) {
  return (nodes ?? []).map((n) => `${n.id}:${n.type}`).join("|");
}

/** Local time as two-digit hours and minutes. */
export function clockTime(date = new Date()) {
  return new Intl.DateTimeFormat("id-ID", {
    hour: "2-digit",
    minute: "2-digit",
    hourCycle: "h23",
  }).format(date);
}
