// Web addresses inside service or user text, as links: http and https only, the address kept
// exactly as written. Punctuation that closes a sentence around an address stays text.
const ADDRESS = /(?<![\p{L}\p{N}_@/.:-])https?:\/\/(?![/\\])[^\s<>"'`]+/giu;
const TRAILING = /[.,;:!?'"»”’]+$/u;

function trimmed(candidate) {
  let text = candidate.replace(TRAILING, "");
  // A closing bracket belongs to the address only when the address opened one.
  while (/[)\]}]$/.test(text)) {
    const close = text.at(-1);
    const open = { ")": "(", "]": "[", "}": "{" }[close];
    if (text.split(open).length >= text.split(close).length) break;
    text = text.slice(0, -1).replace(TRAILING, "");
  }
  return text;
}

function isWebAddress(text) {
  try {
    const url = new URL(text);
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname !== "";
  } catch {
    return false;
  }
}

/** `text` split into plain parts { text } and address parts { text, href }. */
export function linkParts(text) {
  const source = String(text ?? "");
  const parts = [];
  let at = 0;
  for (const match of source.matchAll(ADDRESS)) {
    const address = trimmed(match[0]);
    if (!isWebAddress(address)) continue;
    if (match.index > at) parts.push({ text: source.slice(at, match.index) });
    parts.push({ text: address, href: address });
    at = match.index + address.length;
  }
  if (at < source.length) parts.push({ text: source.slice(at) });
  return parts;
}
