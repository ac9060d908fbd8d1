// Records, inside the page, every message its bridge socket delivers, in the order the page
// handles them: a test can wait for a call's answer although the page exposes nothing. The
// calls the page makes are kept too, for what the host does out of a browser's sight (the
// window title, desktop notifications).
export async function recordBridgeFrames(page) {
  await page.addInitScript(() => {
    const Native = window.WebSocket;
    window.__bridgeFrames = [];
    window.__bridgeCalls = [];
    window.WebSocket = class extends Native {
      constructor(...args) {
        super(...args);
        // Added before the page's own listener, so by the next task the page has seen it too.
        this.addEventListener("message", (e) => window.__bridgeFrames.push(JSON.parse(e.data)));
      }

      send(data) {
        try {
          const message = JSON.parse(data);
          if (message?.method) window.__bridgeCalls.push(message);
        } catch {
          // not a call
        }
        super.send(data);
      }
    };
  });
  return {
    count: () => page.evaluate(() => window.__bridgeFrames.length),
    since: (n) => page.evaluate((from) => window.__bridgeFrames.slice(from), n),
    /** Every call of `method` so far, `{id, method, args}`, oldest first. */
    calls: (method) =>
      page.evaluate((name) => window.__bridgeCalls.filter((c) => c.method === name), method),
  };
}
