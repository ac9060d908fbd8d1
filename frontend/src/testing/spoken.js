// What a screen reader gets from an element's content, for tests under happy-dom (which lays
// nothing out): its text without the parts marked aria-hidden, blanks squeezed.
function collect(node) {
  if (node.nodeType === Node.TEXT_NODE) return node.textContent;
  if (node.nodeType !== Node.ELEMENT_NODE) return "";
  if (node.getAttribute("aria-hidden") === "true") return "";
  return [...node.childNodes].map(collect).join("");
}

/** The element's text as read out: aria-hidden parts left out. */
export function spokenText(el) {
  const node = el?.element ?? el;
  return node ? collect(node).replace(/\s+/g, " ").trim() : "";
}

/** The contact a chat row names first: the text before the first ", " of its name. */
export function rowContact(el) {
  return spokenText(el).split(", ")[0];
}
