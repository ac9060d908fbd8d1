// Notices that the PC slept: the wall clock jumped ahead of the monotonic clock, which stands
// still while the machine is suspended. Checked every few seconds while the page is visible,
// and whenever it becomes visible again or the window gets the focus (a hidden page's timers
// are slowed down, so a sleep during that time is found at the next look).
export const WAKE_JUMP_MS = 10000;
export const WAKE_CHECK_MS = 5000;

/** The pure rule: how far the wall clock ran ahead of the monotonic one, if past the limit. */
export function clockJump(before, after, threshold = WAKE_JUMP_MS) {
  const jump = after.wall - before.wall - (after.mono - before.mono);
  return jump > threshold ? jump : 0;
}

export function createWakeWatch({
  onWake,
  threshold = WAKE_JUMP_MS,
  every = WAKE_CHECK_MS,
  wall = () => Date.now(),
  mono = () => performance.now(),
  visible = () => document.visibilityState !== "hidden",
}) {
  let last = { wall: wall(), mono: mono() };
  let timer = null;

  function check() {
    const now = { wall: wall(), mono: mono() };
    const jump = clockJump(last, now, threshold);
    last = now;
    if (jump) onWake(jump);
    return jump;
  }

  function follow() {
    check();
    if (visible() && timer === null) timer = setInterval(check, every);
    if (!visible() && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  }

  function start() {
    document.addEventListener("visibilitychange", follow);
    window.addEventListener("focus", check);
    follow();
  }

  function stop() {
    document.removeEventListener("visibilitychange", follow);
    window.removeEventListener("focus", check);
    clearInterval(timer);
    timer = null;
  }

  return { start, stop, check };
}
