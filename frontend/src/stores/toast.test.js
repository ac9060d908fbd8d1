import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

beforeEach(() => {
  vi.useFakeTimers();
  vi.resetModules();
});
afterEach(() => vi.useRealTimers());

describe("toast", () => {
  it("keeps an error twice as long as an ok toast", async () => {
    const { toast, toastList } = await import("./toast.js");
    toast.ok("Disalin");
    toast.error(new Error("permintaan gagal (HTTP 500)"));
    expect(toastList).toEqual([
      { id: 1, kind: "ok", text: "Disalin" },
      { id: 2, kind: "error", text: "permintaan gagal (HTTP 500)" },
    ]);

    vi.advanceTimersByTime(2999);
    expect(toastList).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(toastList.map((t) => t.id)).toEqual([2]);
    vi.advanceTimersByTime(2999);
    expect(toastList).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(toastList).toEqual([]);
  });

  it("removes each toast by its own id, whatever was removed before", async () => {
    const { toast, toastList } = await import("./toast.js");
    toast.error("a");
    vi.advanceTimersByTime(1000);
    toast.ok("b");
    toast.error({});
    vi.advanceTimersByTime(3000); // "b" goes
    expect(toastList).toEqual([
      { id: 1, kind: "error", text: "a" },
      { id: 3, kind: "error", text: "Terjadi kesalahan" },
    ]);
    vi.advanceTimersByTime(2000); // "a" goes
    expect(toastList.map((t) => t.id)).toEqual([3]);
    toast.ok("c");
    expect(toastList.map((t) => t.id)).toEqual([3, 4]);
  });
});
