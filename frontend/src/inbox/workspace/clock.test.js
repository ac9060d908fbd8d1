import { afterEach, describe, expect, it, vi } from "vitest";
import { CLOCK_MS, createClock } from "./clock.js";

const T0 = Date.parse("2025-03-05T10:00:00Z");
let clock;
let hidden = false;
afterEach(() => {
  clock?.stop();
  clock = null;
  hidden = false;
  vi.useRealTimers();
});

/** A clock whose shown values change at the given moments (ms after T0). */
function start(changes) {
  vi.useFakeTimers({ now: T0 });
  const ticks = [];
  clock = createClock({
    nextChange: (now) => T0 + (changes.find((c) => T0 + c > now) ?? Infinity),
    onTick: (now) => ticks.push(now - T0),
    hidden: () => hidden,
  });
  clock.tick();
  return ticks;
}

const setHidden = (value) => {
  hidden = value;
  document.dispatchEvent(new Event("visibilitychange"));
};

describe("the workspace clock", () => {
  it("ticks only when something shown changes, at most every 5 s", async () => {
    const ticks = start([35_001, 36_000, 90_000]);
    await vi.advanceTimersByTimeAsync(10 * 60_000);
    expect(ticks).toEqual([0, 35_001, 40_001, 90_000]);
  });

  it("with nothing that changes by time, stays still until poked", async () => {
    const ticks = start([]);
    await vi.advanceTimersByTimeAsync(60 * 60_000);
    expect(ticks).toEqual([0]);
    clock.poke();
    clock.poke();
    await vi.advanceTimersByTimeAsync(CLOCK_MS);
    expect(ticks).toEqual([0, 60 * 60_000]);
    clock.poke();
    await vi.advanceTimersByTimeAsync(CLOCK_MS);
    expect(ticks).toEqual([0, 60 * 60_000, 60 * 60_000 + CLOCK_MS]);
  });

  it("does not tick while the page is hidden and catches up as it shows", async () => {
    const ticks = start([20_000, 40_000]);
    setHidden(true);
    clock.poke();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(ticks).toEqual([0]);
    setHidden(false);
    expect(ticks).toEqual([0, 60_000]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(ticks).toEqual([0, 60_000]);
  });
});
