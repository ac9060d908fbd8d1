// The workspace's clock, which moves what the rows show by time (colleagues' viewing and
// typing marks, SLA badges). It ticks only when something shown can change, no more often
// than every 5 s, and not at all while the page is hidden (the window hidden to the tray or
// minimised); it ticks at once when the page shows again.

export const CLOCK_MS = 5000;

const pageHidden = () => document.visibilityState === "hidden";

/**
 * nextChange(now): the first moment (ms) after `now` at which a shown value changes, or
 * Infinity. onTick(now): moves the shown values to `now`.
 * `poke()` says that what is shown changed (a frame, a reload): the clock then ticks within
 * 5 s of its last tick and works out its next moment anew.
 */
export function createClock({ nextChange, onTick, hidden = pageHidden }) {
  let timer = null;
  let due = Infinity;
  let last = -Infinity;
  let stopped = false;

  function cancel() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    due = Infinity;
  }

  function at(moment) {
    const when = Math.max(moment, last + CLOCK_MS);
    if (stopped || hidden() || !(when < due)) return;
    cancel();
    due = when;
    timer = setTimeout(tick, Math.max(0, when - Date.now()));
  }

  function tick() {
    cancel();
    if (stopped || hidden()) return;
    last = Date.now();
    onTick(last);
    at(nextChange(last));
  }

  function onVisibility() {
    if (hidden()) cancel();
    else tick();
  }
  document.addEventListener("visibilitychange", onVisibility);

  return {
    poke: () => at(Date.now()),
    /** Ticks now (at start). */
    tick,
    stop() {
      stopped = true;
      cancel();
      document.removeEventListener("visibilitychange", onVisibility);
    },
  };
}
