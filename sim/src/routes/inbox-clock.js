// The inbox's timers, one set per simulator: short delays (read receipts) and
// one wake-up for the next due moment (scheduled messages, transfer requests
// that run out). A reset or the simulator's close stops them all. The timers
// do not keep the process alive.
const clocks = new WeakMap();
const LONGEST_TIMER = 2 ** 31 - 1;

export const INBOX_TIMING = Object.freeze({
  receipt_delivered_ms: 1500,
  receipt_read_ms: 4000,
  transfer_expiry_ms: 30 * 60_000,
});

function clockOf(store) {
  let clock = clocks.get(store);
  if (!clock) {
    clock = { timers: new Set(), wake: null, timing: { ...INBOX_TIMING } };
    clocks.set(store, clock);
  }
  return clock;
}

// The current delays; the control API changes them.
export function inboxTiming(store) {
  return clockOf(store).timing;
}

export function later(store, ms, fn) {
  const clock = clockOf(store);
  const timer = setTimeout(() => {
    clock.timers.delete(timer);
    fn();
  }, ms);
  timer.unref();
  clock.timers.add(timer);
}

// Runs `fn` once at `deadline` (ms since the epoch), replacing the previous
// wake-up; null cancels it. Waits longer than a timer allows are taken in steps.
export function wakeAt(store, deadline, fn) {
  const clock = clockOf(store);
  clearTimeout(clock.wake);
  clock.wake = null;
  if (deadline === null) return;
  const wait = Math.max(0, deadline - Date.now());
  clock.wake = setTimeout(
    () => (wait > LONGEST_TIMER ? wakeAt(store, deadline, fn) : fn()),
    Math.min(wait, LONGEST_TIMER),
  );
  clock.wake.unref();
}

// Stops every timer; with `resetTiming` the delays go back to their defaults.
export function stopClock(store, { resetTiming = false } = {}) {
  const clock = clockOf(store);
  for (const timer of clock.timers) clearTimeout(timer);
  clock.timers.clear();
  clearTimeout(clock.wake);
  clock.wake = null;
  if (resetTiming) clock.timing = { ...INBOX_TIMING };
}
