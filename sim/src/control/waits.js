// Pending delays. Each can be released early, so clearing a delay or stopping
// the simulator never leaves a request (or the process) hanging.
export function createWaits() {
  const pending = new Set();

  function settle(wait) {
    clearTimeout(wait.timer);
    pending.delete(wait);
    wait.resolve();
  }

  return {
    wait(ms, tag) {
      return new Promise((resolve) => {
        const wait = { tag, resolve };
        wait.timer = setTimeout(() => settle(wait), ms);
        pending.add(wait);
      });
    },

    release(tag) {
      for (const wait of [...pending]) if (tag === undefined || wait.tag === tag) settle(wait);
    },
  };
}
