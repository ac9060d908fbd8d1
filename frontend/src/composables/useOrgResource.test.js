import { afterEach, describe, expect, it, vi } from "vitest";
import { effectScope, nextTick, reactive } from "vue";
import { orgStore } from "../stores/org.js";
import { SEARCH_WAIT_MS, useOrgResource } from "./useOrgResource.js";

// A fetch whose answers the test releases one by one, in any order.
function pending() {
  const asked = [];
  const fetch = vi.fn(
    (query) =>
      new Promise((resolve, reject) => asked.push({ query, resolve, reject, org: orgStore.id })),
  );
  return { asked, fetch };
}

let scope;
function start(fetch, options) {
  scope = effectScope();
  return scope.run(() => useOrgResource(fetch, options));
}
const settle = () => new Promise((r) => setTimeout(r));

afterEach(() => {
  scope?.stop();
  vi.useRealTimers();
  orgStore.id = "";
});

describe("useOrgResource", () => {
  // [what moves on while the first answer is out, how]
  const overtaken = [
    ["the page", (r) => void r.goPage(2)],
    [
      "a filter",
      async (r, filters) => {
        filters.status = "read";
        await settle();
      },
    ],
    [
      "the organisation",
      async () => {
        orgStore.id = "o2";
        await nextTick();
      },
    ],
  ];
  it.each(overtaken)("drops a late answer once %s changed", async (_, move) => {
    orgStore.id = "o1";
    const filters = reactive({ status: "" });
    const { asked, fetch } = pending();
    const r = start(fetch, { initial: [], perPage: 10, watch: () => filters.status });
    await move(r, filters);
    expect(asked).toHaveLength(2);
    asked[1].resolve({ data: ["new"], meta: { total: 1 } });
    await settle();
    asked[0].resolve({ data: ["old"], meta: { total: 9 } });
    await settle();
    expect(r.data.value).toEqual(["new"]);
    expect(r.meta.value).toEqual({ total: 1 });
    expect(r.loading.value).toBe(false);
  });

  it("drops an answer that comes back after the organisation changed under it", async () => {
    orgStore.id = "o1";
    const { asked, fetch } = pending();
    const r = start(fetch, { initial: [], auto: false });
    r.load();
    orgStore.id = "o2";
    asked[0].resolve(["of o1"]);
    await settle();
    expect(r.data.value).toEqual([]);
    expect(r.loaded.value).toBe(false);
  });

  it("keeps the shown rows when their reload fails, and drops them when another query fails", async () => {
    orgStore.id = "o1";
    const answers = [{ data: ["a"], meta: null }, "down", "down again"];
    const fetch = vi.fn(async () => {
      const next = answers.shift();
      if (typeof next === "string") throw next;
      return next;
    });
    const r = start(fetch, { initial: [], perPage: 10 });
    await settle();
    expect(r.data.value).toEqual(["a"]);
    await r.reload();
    expect([r.data.value, r.error.value]).toEqual([["a"], "down"]);
    await r.goPage(2);
    expect([r.data.value, r.error.value, r.loaded.value]).toEqual([[], "down again", false]);
  });

  it("loads a search once typing pauses, from page 1", async () => {
    vi.useFakeTimers();
    orgStore.id = "o1";
    const filters = reactive({ search: "" });
    const fetch = vi.fn(async () => ({ data: [], meta: null }));
    const r = start(fetch, { initial: [], perPage: 10, debounce: () => filters.search });
    await vi.advanceTimersByTimeAsync(0);
    r.page.value = 3;
    for (const text of ["b", "bu", "bud"]) {
      filters.search = text;
      await vi.advanceTimersByTimeAsync(SEARCH_WAIT_MS - 1);
    }
    expect(fetch).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(fetch).toHaveBeenCalledTimes(2);
    expect(fetch.mock.lastCall[0].page).toBe(1);
  });

  it("asks nothing while it may not load, and forgets what it showed", async () => {
    orgStore.id = "o1";
    let number = "62811";
    const fetch = vi.fn(async () => ["chat"]);
    const r = start(fetch, { initial: [], when: () => number !== "" });
    await settle();
    expect(r.data.value).toEqual(["chat"]);
    number = "";
    await r.load();
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(r.data.value).toEqual([]);
  });

  it("a poll's quiet failure leaves the shown state alone; a failed next page keeps the rows", async () => {
    orgStore.id = "o1";
    const answers = [["a"], "down", "down"];
    const fetch = vi.fn(async ({ page, current }) => {
      const next = answers.shift();
      if (typeof next === "string") throw next;
      return page > 1 ? [...current, ...next] : next;
    });
    const r = start(fetch, { initial: [], append: true });
    await settle();
    const quiet = r.load({ quiet: true });
    expect(r.loading.value).toBe(false);
    await quiet;
    expect([r.data.value, r.error.value]).toEqual([["a"], null]);
    await r.goPage(2);
    expect([r.data.value, r.error.value]).toEqual([["a"], "down"]);
  });
});
