// Hands a changing value to the host one call at a time, only the latest and only when it
// changed: page calls run on a pool, so two calls in flight could land in either order.

export function createLatestSender(send) {
  let busy = false;
  let pending = false;
  let latest;
  let last;

  async function pump() {
    busy = true;
    while (pending) {
      pending = false;
      const value = latest;
      if (value === last) continue;
      try {
        await send(value);
        last = value;
      } catch {
        last = undefined;
      }
    }
    busy = false;
  }

  return (value) => {
    latest = value;
    pending = true;
    if (!busy) pump();
  };
}
