// Small self-clearing marks of the pane: the highlighted message, the note armed for
// deletion, the contact's typing state. Each can be stopped for good when the pane goes.

/**
 * A mark that clears itself `ms` after it was set, unless it was set again since.
 * onChange(value) receives the new value ("" when cleared).
 */
export function createFadingMark(ms, onChange) {
  let timer = null;
  let value = "";
  const set = (next) => {
    value = next;
    onChange(next);
  };
  return {
    mark(next) {
      if (timer !== null) clearTimeout(timer);
      set(next);
      timer = setTimeout(() => {
        timer = null;
        set("");
      }, ms);
    },
    clear() {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      if (value !== "") set("");
    },
    get value() {
      return value;
    },
  };
}

export const HIGHLIGHT_MS = 2000;
export const DELETE_ARM_MS = 3000;
export const TYPING_END_MS = 15000;

const pageHidden = () => document.visibilityState === "hidden";

/**
 * Runs `fn` every `ms` while the page is shown. Hidden (the window hidden to the tray or
 * minimised), it waits; shown again, it runs `fn` at once and goes on from there.
 */
export function createShownInterval(fn, ms) {
  let timer = null;
  const run = () => {
    if (timer === null) timer = setInterval(fn, ms);
  };
  const pause = () => {
    if (timer !== null) clearInterval(timer);
    timer = null;
  };
  const onVisibility = () => {
    if (pageHidden()) {
      pause();
    } else if (timer === null) {
      fn();
      run();
    }
  };
  document.addEventListener("visibilitychange", onVisibility);
  if (!pageHidden()) run();
  return {
    stop() {
      pause();
      document.removeEventListener("visibilitychange", onVisibility);
    },
  };
}
