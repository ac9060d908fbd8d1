// Media arrive without `media_url` until the service has downloaded them: the thread asks
// again after 2, 4, 8 and 16 s, then waits for something new to restart it.

export const MEDIA_RETRY_FIRST_MS = 2000;
export const MEDIA_RETRY_ATTEMPTS = 4;

/**
 * needed(): whether some message still lacks its media file.
 * refresh(): fetches again and copies what arrived; its failure is ignored.
 */
export function createMediaRefresh({ needed, refresh }) {
  let attempts = 0;
  let timer = null;
  let stopped = false;

  function schedule() {
    if (stopped || timer !== null || attempts >= MEDIA_RETRY_ATTEMPTS || !needed()) return;
    timer = setTimeout(run, MEDIA_RETRY_FIRST_MS * 2 ** attempts);
  }

  async function run() {
    timer = null;
    attempts += 1;
    try {
      await refresh();
    } catch {
      // The next attempt, or the next new message, tries again.
    }
    schedule();
  }

  return {
    /** Back to the first delay (2 s). */
    restart() {
      attempts = 0;
      if (timer !== null) clearTimeout(timer);
      timer = null;
      schedule();
    },
    stop() {
      stopped = true;
      if (timer !== null) clearTimeout(timer);
      timer = null;
    },
    get attempts() {
      return attempts;
    },
  };
}
