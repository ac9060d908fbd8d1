import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SEARCH_DELAY_MS, createMessageSearch } from "./messageSearch.js";

describe("createMessageSearch", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(answer = (device, text) => [{ id: text }]) {
    const search = vi.fn(answer);
    const shown = [];
    const searcher = createMessageSearch({ search, show: (hits) => shown.push(hits) });
    return { search, shown, searcher };
  }

  it("asks 350 ms after the last keystroke, from the second character on", async () => {
    const { search, shown, searcher } = setup();
    searcher.update("b", "dev");
    await vi.advanceTimersByTimeAsync(1000);
    expect(search).not.toHaveBeenCalled();

    searcher.update("bu", "dev");
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS - 1);
    searcher.update(" bud ", "dev");
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS - 1);
    expect(search).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(search.mock.calls).toEqual([["dev", "bud"]]);
    expect(shown.at(-1)).toEqual([{ id: "bud" }]);
  });

  it("keeps only the newest question's answer", async () => {
    let answerFirst;
    const { shown, searcher } = setup((device, text) =>
      text === "bu" ? new Promise((resolve) => (answerFirst = resolve)) : [{ id: text }],
    );
    searcher.update("bu", "dev");
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS);
    searcher.update("budi", "dev");
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS);
    answerFirst([{ id: "stale" }]);
    await vi.runAllTimersAsync();
    expect(shown.at(-1)).toEqual([{ id: "budi" }]);
    expect(shown.flat()).not.toContainEqual({ id: "stale" });
  });

  it("clears the hits at once on every change, keeps 40 and ignores failures", async () => {
    const many = Array.from({ length: 55 }, (_, i) => ({ id: i }));
    const { shown, searcher } = setup(() => many);
    searcher.update("budi", "dev");
    expect(shown).toEqual([[]]);
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS);
    expect(shown.at(-1)).toHaveLength(40);

    const failing = setup(() => Promise.reject(new Error("x")));
    failing.searcher.update("budi", "dev");
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS);
    expect(failing.shown).toEqual([[]]);
  });

  it("does not search without a number, and cancel drops a pending search", async () => {
    const { search, searcher } = setup();
    searcher.update("budi", "");
    searcher.update("budi", "dev");
    searcher.cancel();
    await vi.runAllTimersAsync();
    expect(search).not.toHaveBeenCalled();
  });
});
