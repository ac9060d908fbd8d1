// The pairing dialog's clock: a code lives CODE_SECONDS, and while the dialog is open the
// device list is reloaded every RELOAD_MS so a scanned number shows up. Both timers stop when
// the dialog closes or the screen is hidden (pause), and come back when it is shown (resume).
// Once a number that was not listed when the code was asked for shows up connected, the
// dialog says so (`state.paired`) and both timers stop: the code has done its work.
import { reactive } from "vue";
import { newestOnly } from "../../composables/useOrgResource.js";

export const CODE_SECONDS = 20;
export const RELOAD_MS = 3000;

/**
 * `fetchCode()` resolves to the image of a new code (or throws); `reload()` loads the list;
 * `onError(err)` shows a failure; `devices()` is the list as shown. Returns {state, request,
 * close, pause, resume, dispose, seen}; `seen(list)` is told every change of the list.
 */
export function createPairing({
  fetchCode,
  reload,
  onError,
  devices = () => [],
  now = () => Date.now(),
}) {
  const state = reactive({ open: false, busy: false, image: "", seconds: 0, paired: null });
  let before = new Set();
  let countdown = null;
  let polling = null;
  let expiresAt = 0;
  const codes = newestOnly();
  let gone = false;

  function tick() {
    state.seconds = Math.max(0, Math.ceil((expiresAt - now()) / 1000));
    if (state.seconds === 0) stopCountdown();
  }

  function stopCountdown() {
    clearInterval(countdown);
    countdown = null;
  }

  function stopTimers() {
    stopCountdown();
    clearInterval(polling);
    polling = null;
  }

  function startTimers() {
    stopTimers();
    tick();
    if (state.seconds > 0) countdown = setInterval(tick, 1000);
    polling = setInterval(reload, RELOAD_MS);
  }

  /** A new code: opens the dialog on success; a failure leaves everything as it was. */
  async function request() {
    if (state.busy || gone) return;
    const still = codes.current();
    state.busy = true;
    try {
      const image = await fetchCode();
      // The dialog was closed (or the panel went away) while the code was on its way.
      if (gone || !still()) return;
      before = new Set(devices().map((d) => d.jid));
      state.paired = null;
      state.image = image;
      expiresAt = now() + CODE_SECONDS * 1000;
      state.open = true;
      startTimers();
    } catch (err) {
      if (!gone) onError(err);
    } finally {
      state.busy = false;
    }
  }

  function close() {
    if (!state.open) return;
    codes.drop();
    state.open = false;
    state.image = "";
    state.paired = null;
    stopTimers();
    reload();
  }

  /** The list changed: a new number connected while the code was shown ends the pairing. */
  function seen(list) {
    if (!state.open || state.paired) return;
    const fresh = list.find((d) => d.connected && !before.has(d.jid));
    if (!fresh) return;
    state.paired = fresh;
    stopTimers();
  }

  return {
    state,
    request,
    close,
    pause: stopTimers,
    resume: () => {
      if (state.open && !state.paired && !gone) startTimers();
    },
    seen,
    dispose: () => {
      gone = true;
      stopTimers();
    },
  };
}
