import { onActivated, onBeforeUnmount, onDeactivated } from "vue";

/**
 * A silent reload every `ms` while `wanted()` says so and the screen is shown. The timer
 * stops while the kept-alive screen is hidden and when it goes away; showing the screen
 * again reloads (through onOrgReady) and `update()` after that load restarts it.
 */
export function usePoll(reload, ms, wanted) {
  let timer = null;
  let shown = true;
  function stop() {
    clearInterval(timer);
    timer = null;
  }
  function update() {
    if (shown && wanted()) {
      if (timer === null) timer = setInterval(reload, ms);
    } else stop();
  }
  onActivated(() => {
    shown = true;
    update();
  });
  onDeactivated(() => {
    shown = false;
    stop();
  });
  onBeforeUnmount(stop);
  return { update, stop };
}
