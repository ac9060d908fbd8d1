// Loads a list and keeps only the newest answer: every load, and every cancel, makes the
// answers of earlier loads stale. Typing-driven reloads wait for a pause first.
export const FILTER_DELAY_MS = 350;

export function createListLoader({ fetch, apply, fail, delay = FILTER_DELAY_MS }) {
  let generation = 0;
  let timer = null;

  function stopTimer() {
    clearTimeout(timer);
    timer = null;
  }

  async function load(query) {
    stopTimer();
    const mine = ++generation;
    try {
      const answer = await fetch(query);
      if (mine === generation) apply(answer, query);
    } catch (err) {
      if (mine === generation) fail(err, query);
    }
  }

  return {
    load,
    /** Restarts the wait; after it, loads what `query()` says then. */
    schedule(query) {
      stopTimer();
      timer = setTimeout(() => {
        timer = null;
        load(query());
      }, delay);
    },
    /** Drops a waiting reload and every answer still on its way. */
    cancel() {
      stopTimer();
      generation += 1;
    },
    get pending() {
      return timer !== null;
    },
  };
}
