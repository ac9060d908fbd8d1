// The page behind a modal dialog: inert while the dialog is open, so that screen readers, Tab
// and the pointer reach only the dialog. Everything beside the dialog's own branch, from the
// dialog up to the body, is marked; the page's announcers ([data-announcer]: the toasts) stay
// heard, and what the page made inert itself stays so. With a dialog over a dialog an element
// is freed when the last dialog that marked it closes.

const holds = new Map();
const SKIPPED = new Set(["SCRIPT", "STYLE", "TEMPLATE"]);

function hold(el) {
  const count = holds.get(el) ?? 0;
  if (count === 0) {
    if (el.hasAttribute("inert")) return false;
    el.setAttribute("inert", "");
  }
  holds.set(el, count + 1);
  return true;
}

function release(el) {
  const count = (holds.get(el) ?? 1) - 1;
  if (count > 0) {
    holds.set(el, count);
  } else {
    holds.delete(el);
    el.removeAttribute("inert");
  }
}

/** Makes everything but `dialog` (and the announcers) inert; answers the function that undoes it. */
export function makePageInert(dialog) {
  // A dialog opened inside a part that a dialog under it made inert: that part is lifted while
  // this one is open (its other contents are marked below, as beside any dialog).
  const lifted = [];
  for (let el = dialog.parentElement; el && el !== document.body; el = el.parentElement) {
    if (holds.has(el)) {
      el.removeAttribute("inert");
      lifted.push(el);
    }
  }
  const marked = [];
  for (let node = dialog; node?.parentElement && node !== document.body;) {
    const parent = node.parentElement;
    for (const sibling of parent.children) {
      if (sibling === node || SKIPPED.has(sibling.tagName)) continue;
      if (sibling.hasAttribute("data-announcer")) continue;
      if (hold(sibling)) marked.push(sibling);
    }
    node = parent;
  }
  let done = false;
  return () => {
    if (done) return;
    done = true;
    marked.forEach(release);
    for (const el of lifted) if (holds.has(el)) el.setAttribute("inert", "");
  };
}
