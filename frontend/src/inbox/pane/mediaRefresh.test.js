import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createMediaRefresh } from "./mediaRefresh.js";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

// Seconds after the start at which refresh() ran.
async function runFor(seconds, refresh) {
  const at = [];
  const start = Date.now();
  refresh.mockImplementation(async () => at.push((Date.now() - start) / 1000));
  for (let s = 0; s < seconds; s += 1) await vi.advanceTimersByTimeAsync(1000);
  return at;
}

describe("media refresh", () => {
  it("asks at 2, 4, 8 and 16 s intervals, then no more", async () => {
    const refresh = vi.fn();
    const media = createMediaRefresh({ needed: () => true, refresh });
    media.restart();
    expect(await runFor(120, refresh)).toEqual([2, 6, 14, 30]);
  });

  it("stops once the refresh brought every file", async () => {
    let missing = true;
    const refresh = vi.fn(async () => (missing = false));
    const media = createMediaRefresh({ needed: () => missing, refresh });
    media.restart();
    await vi.advanceTimersByTimeAsync(60000);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it("starts over at 2 s when something new arrives, and keeps going after failures", async () => {
    const refresh = vi.fn();
    const media = createMediaRefresh({ needed: () => true, refresh });
    media.restart();
    refresh.mockRejectedValue(new Error("offline"));
    await vi.advanceTimersByTimeAsync(6000); // attempts at 2 and 6 s
    expect(refresh).toHaveBeenCalledTimes(2);
    media.restart();
    await vi.advanceTimersByTimeAsync(1999);
    expect(refresh).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(refresh).toHaveBeenCalledTimes(3);
  });

  it("does nothing when nothing is missing, and nothing after stop", async () => {
    const refresh = vi.fn();
    createMediaRefresh({ needed: () => false, refresh }).restart();
    const stopped = createMediaRefresh({ needed: () => true, refresh });
    stopped.restart();
    stopped.stop();
    await vi.advanceTimersByTimeAsync(60000);
    expect(refresh).not.toHaveBeenCalled();
  });
});
