// Records, inside the page, every message its bridge socket delivers, in the order the page
// handles them: a test can wait for a call's answer although the page exposes nothing.
export async function recordBridgeFrames(page) {
  await page.addInitScript(() => {
    const Native = window.WebSocket;
    window.__bridgeFrames = [];
    window.WebSocket = class extends Native {
      constructor(...args) {
        super(...args);
        // Added before the page's own listener, so by the next task the page has seen it too.
        this.addEventListener("message", (e) => window.__bridgeFrames.push(JSON.parse(e.data)));
      }
    };
  });
  return {
    count: () => page.evaluate(() => window.__bridgeFrames.length),
    since: (n) => page.evaluate((from) => window.__bridgeFrames.slice(from), n),
  };
}
