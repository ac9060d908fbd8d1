// A task that runs once, `ms` after the last request for it.

export function createDebounce(task, ms) {
  let timer = null;
  return {
    request() {
      clearTimeout(timer);
      timer = setTimeout(() => {
        timer = null;
        task();
      }, ms);
    },
    cancel() {
      clearTimeout(timer);
      timer = null;
    },
    get pending() {
      return timer !== null;
    },
  };
}
