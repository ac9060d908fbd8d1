// Chromium's own counters of the page, through the DevTools protocol: the main thread's busy
// time (every task of the renderer's main thread: script, style, layout, paint) and the JS heap
// after forced garbage collections.
import { inPage } from "./probes.mjs";

export async function openDevtools(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  return {
    /** The main thread's busy time so far, in ms. */
    async mainThreadMs() {
      const { metrics } = await cdp.send("Performance.getMetrics");
      return (
        (metrics.find((m) => m.name === "TaskDuration")?.value ?? 0) * 1000
      );
    },

    /** Waits until the page is idle, then collects its garbage. */
    async collect() {
      await inPage(page, "settle");
      await cdp.send("HeapProfiler.collectGarbage");
      await cdp.send("HeapProfiler.collectGarbage");
    },

    /** JS heap in use, DOM nodes and event listeners once the page is idle and collected. */
    async heap() {
      await this.collect();
      const heap = await cdp.send("Runtime.getHeapUsage");
      const dom = await cdp.send("Memory.getDOMCounters");
      return {
        used: heap.usedSize,
        nodes: dom.nodes,
        listeners: dom.jsEventListeners,
      };
    },

    close: () => cdp.detach(),
  };
}

/**
 * Runs `work` after a forced collection (so no garbage of earlier steps is collected during
 * it) and adds the main thread's busy ms over it to its answer, as `busyMs`.
 */
export async function withBusyTime(devtools, work) {
  await devtools.collect();
  const before = await devtools.mainThreadMs();
  const result = await work();
  return { ...result, busyMs: (await devtools.mainThreadMs()) - before };
}
