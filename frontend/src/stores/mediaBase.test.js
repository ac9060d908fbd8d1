import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

afterEach(() => {
  vi.useRealTimers();
  removeFakeHost();
});

describe("the players' media address", () => {
  it("stays loading through a failed lookup and asks again", async () => {
    vi.useFakeTimers();
    let fail = true;
    const host = installFakeHost({
      MediaBase: () => {
        if (fail) throw "belum siap";
        return "http://127.0.0.1:4100";
      },
    });
    const { loadMediaBase, mediaBase } = await import("./mediaBase.js");
    await loadMediaBase();
    expect(mediaBase.value).toBe(null);
    fail = false;
    await vi.advanceTimersByTimeAsync(3000);
    expect(mediaBase.value).toBe("http://127.0.0.1:4100");
    await loadMediaBase();
    expect(host.methodsCalled()).toEqual(["MediaBase", "MediaBase"]);
  });
});
