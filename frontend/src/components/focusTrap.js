// Keyboard focus for a dialog: while it is open it joins the stack of open dialogs, takes the
// focus (its [data-autofocus] element, else the box itself), keeps Tab and Shift+Tab inside,
// closes on Escape wherever the focus is in it, and gives the focus back when it closes. Only
// the innermost open dialog reacts. A dialog marked aria-modal="true" also makes the page
// behind it inert while open. Every dialog of the page uses this one trap.
import { nextTick, onBeforeUnmount, onMounted, watch } from "vue";
import { makePageInert } from "./inertPage.js";
import { isTopModal, pushModal, removeModal } from "./modalStack.js";

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/**
 * panel: a ref to the dialog box. open: a getter (the dialog shows while true; omit it for a
 * dialog that is open as long as it is mounted). onEscape: what Escape does.
 */
export function useFocusTrap(panel, { open = () => true, onEscape = () => {} } = {}) {
  const token = {};
  let returnFocus = null;
  let isOpen = false;
  let freePage = null;
  let openings = 0;

  function focusables() {
    return [...(panel.value?.querySelectorAll(FOCUSABLE) ?? [])].filter((el) => !el.hidden);
  }

  async function opened() {
    if (isOpen) return;
    isOpen = true;
    returnFocus = document.activeElement;
    pushModal(token);
    const opening = ++openings;
    await nextTick();
    // Closed again meanwhile (or closed and opened anew): this opening has nothing to take.
    if (!isOpen || opening !== openings) return;
    if (panel.value?.getAttribute("aria-modal") === "true") freePage = makePageInert(panel.value);
    const first = panel.value?.querySelector("[data-autofocus]");
    (first ?? panel.value)?.focus();
  }

  function closed() {
    if (!isOpen) return;
    isOpen = false;
    removeModal(token);
    // The page is free again before the focus goes back into it.
    freePage?.();
    freePage = null;
    if (returnFocus?.isConnected) returnFocus.focus();
    returnFocus = null;
  }

  function onKey(event) {
    if (!isOpen || !isTopModal(token)) return;
    if (event.key === "Escape") {
      event.preventDefault();
      onEscape();
    } else if (event.key === "Tab") {
      // Tab and Shift+Tab go round inside the dialog; from the box itself as well.
      const list = focusables();
      if (list.length === 0) {
        event.preventDefault();
        return;
      }
      const at = list.indexOf(document.activeElement);
      const first = list[0];
      const last = list[list.length - 1];
      if (event.shiftKey && at <= 0) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && (at < 0 || at === list.length - 1)) {
        event.preventDefault();
        first.focus();
      }
    }
  }

  watch(open, (now) => (now ? opened() : closed()));
  onMounted(() => {
    window.addEventListener("keydown", onKey);
    if (open()) opened();
  });
  onBeforeUnmount(() => {
    window.removeEventListener("keydown", onKey);
    closed();
  });
}
