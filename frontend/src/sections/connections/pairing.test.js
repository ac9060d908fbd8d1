import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPairing } from "./pairing.js";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setup(fetchCode = vi.fn(async () => "data:image/png;base64,AAA"), listed = []) {
  const reload = vi.fn();
  const onError = vi.fn();
  const pairing = createPairing({ fetchCode, reload, onError, devices: () => listed });
  return { pairing, reload, onError, fetchCode, state: pairing.state };
}

describe("pairing clock", () => {
  it("counts a code down from 20, reloads every 3 s while open, restarts on a new code", async () => {
    const { pairing, reload, state } = setup();
    await pairing.request();
    expect(state).toMatchObject({ open: true, seconds: 20, image: "data:image/png;base64,AAA" });
    await vi.advanceTimersByTimeAsync(3000);
    expect([state.seconds, reload.mock.calls.length]).toEqual([17, 1]);
    await vi.advanceTimersByTimeAsync(17_000);
    expect(state.seconds).toBe(0);
    await vi.advanceTimersByTimeAsync(9000);
    expect(state.seconds).toBe(0);
    expect(reload).toHaveBeenCalledTimes(9); // still refreshing after the code ran out

    await pairing.request(); // "Minta kode baru"
    expect(state.seconds).toBe(20);
    await vi.advanceTimersByTimeAsync(1000);
    expect(state.seconds).toBe(19);
    expect(reload).toHaveBeenCalledTimes(9); // the 3-second rhythm starts again with the code
  });

  it("stops both timers on close and reloads once; hidden screens pause", async () => {
    const { pairing, reload, state } = setup();
    await pairing.request();
    pairing.pause();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(reload).not.toHaveBeenCalled();
    pairing.resume();
    expect(state.seconds).toBe(10); // the code kept ageing while hidden
    await vi.advanceTimersByTimeAsync(3000);
    expect(reload).toHaveBeenCalledTimes(1);

    pairing.close();
    expect(state).toMatchObject({ open: false, image: "" });
    expect(reload).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(reload).toHaveBeenCalledTimes(2);
    pairing.resume();
    await vi.advanceTimersByTimeAsync(30_000);
    expect(reload).toHaveBeenCalledTimes(2);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("a failed code leaves the dialog closed; a code arriving after close is dropped", async () => {
    const failing = setup(vi.fn(async () => Promise.reject(new Error("offline"))));
    await failing.pairing.request();
    expect(failing.state).toMatchObject({ open: false, busy: false });
    expect(failing.onError).toHaveBeenCalledWith(new Error("offline"));

    let answer;
    const slow = setup(
      vi
        .fn()
        .mockResolvedValueOnce("data:first")
        .mockImplementation(() => new Promise((resolve) => (answer = resolve))),
    );
    await slow.pairing.request();
    slow.pairing.request(); // "Minta kode baru", still on its way
    expect(slow.state.busy).toBe(true);
    slow.pairing.close();
    answer("data:late");
    await vi.advanceTimersByTimeAsync(0);
    expect(slow.state).toMatchObject({ open: false, image: "", busy: false });
    expect(vi.getTimerCount()).toBe(0);
  });

  it("a number new since the code was asked for ends the pairing, also once shown again", async () => {
    const old = { jid: "a@s", connected: false };
    const { pairing, reload, state } = setup(undefined, [old]);
    pairing.seen([{ ...old, connected: true }]); // not open yet: nothing to end
    await pairing.request();
    pairing.seen([{ ...old, connected: true }]); // a listed number coming back
    pairing.seen([old, { jid: "b@s", connected: false }]); // new, not yet connected
    expect(state.paired).toBe(null);
    const fresh = { jid: "b@s", connected: true };
    pairing.seen([old, fresh]);
    expect(state.paired).toEqual(fresh);
    expect(vi.getTimerCount()).toBe(0);
    pairing.pause();
    pairing.resume();
    expect(vi.getTimerCount()).toBe(0);
    pairing.close();
    expect(state).toMatchObject({ open: false, paired: null });
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
