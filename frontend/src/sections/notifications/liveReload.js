// Live notifications reload the list, but a burst of them (a campaign finishing on many
// numbers, a run of hand-overs) is one reload: each arrival restarts a short wait. While the
// screen is hidden nothing loads; the reload waits until it is shown again.
export const BURST_WAIT_MS = 300;

export function createLiveReload(reload, { wait = BURST_WAIT_MS } = {}) {
  let timer = null;
  let shown = true;
  let due = false;

  function fire() {
    timer = null;
    if (shown) reload();
    else due = true;
  }

  return {
    /** A live notification arrived. */
    arrived() {
      clearTimeout(timer);
      timer = setTimeout(fire, wait);
    },
    hidden() {
      shown = false;
    },
    /** Shown again: a reload that came due while hidden runs now. */
    shown() {
      shown = true;
      if (due) {
        due = false;
        reload();
      }
    },
    stop() {
      clearTimeout(timer);
      timer = null;
    },
  };
}
