import { afterEach, describe, expect, it, vi } from "vitest";
import { WAKE_CHECK_MS, clockJump, createWakeWatch } from "./wakeWatch.js";

describe("clockJump", () => {
  it.each([
    ["both clocks moved alike", 5000, 5000, 0],
    ["a slow timer (both moved far)", 90000, 90000, 0],
    ["a small wall clock correction", 5000 + 800, 5000, 0],
    ["the wall clock set back", 5000 - 60000, 5000, 0],
    ["a sleep of an hour", 3600000 + 5000, 5000, 3600000],
    ["a sleep just past the limit", 10001 + 5000, 5000, 10001],
  ])("%s", (_, wall, mono, jump) => {
    expect(clockJump({ wall: 0, mono: 0 }, { wall, mono })).toBe(jump);
  });
});

describe("createWakeWatch", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("checks on its timer only while visible, and again on coming back", () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const clocks = { wall: 0, mono: 0 };
    let shown = true;
    vi.spyOn(document, "visibilityState", "get").mockImplementation(() =>
      shown ? "visible" : "hidden",
    );
    const wakes = [];
    const watch = createWakeWatch({
      onWake: (jump) => wakes.push(jump),
      wall: () => clocks.wall,
      mono: () => clocks.mono,
    });
    watch.start();
    const pass = (ms) => {
      clocks.wall += ms;
      clocks.mono += ms;
      vi.advanceTimersByTime(ms);
    };
    pass(WAKE_CHECK_MS * 3);
    expect(wakes).toEqual([]);

    // Asleep while shown: the next tick sees the jump.
    clocks.wall += 600000;
    pass(WAKE_CHECK_MS);
    expect(wakes).toEqual([600000]);

    // Hidden, the timer stops; the sleep is found when the page is shown again.
    shown = false;
    document.dispatchEvent(new Event("visibilitychange"));
    clocks.wall += 7200000;
    pass(WAKE_CHECK_MS * 4);
    expect(wakes).toEqual([600000]);
    shown = true;
    document.dispatchEvent(new Event("visibilitychange"));
    expect(wakes).toEqual([600000, 7200000]);

    watch.stop();
    clocks.wall += 600000;
    pass(WAKE_CHECK_MS * 2);
    window.dispatchEvent(new Event("focus"));
    expect(wakes).toHaveLength(2);
  });
});
