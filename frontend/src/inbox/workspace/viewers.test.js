import { describe, expect, it } from "vitest";
import { pruneViewers, recordViewer, viewersNextChange, viewersOf } from "./viewers.js";

const T = 1_000_000;
const frame = (fields) => ({ chat_jid: "c", user_id: 3, name: "Budi", typing: false, ...fields });

describe("viewers", () => {
  it("shows a colleague for 35 s after their last frame, and typing for 6 s", () => {
    const byChat = {};
    recordViewer(byChat, frame({ typing: true }), T);
    expect(viewersOf(byChat, "c", 7, T + 6_000)).toEqual([{ name: "Budi", typing: true }]);
    expect(viewersOf(byChat, "c", 7, T + 6_001)).toEqual([{ name: "Budi", typing: false }]);
    expect(viewersOf(byChat, "c", 7, T + 35_000)).toHaveLength(1);
    expect(viewersOf(byChat, "c", 7, T + 35_001)).toEqual([]);
  });

  it("keeps the last typing time across plain frames and names a nameless colleague Rekan", () => {
    const byChat = {};
    recordViewer(byChat, frame({ typing: true, name: "" }), T);
    recordViewer(byChat, frame({ typing: false, name: "" }), T + 3_000);
    expect(viewersOf(byChat, "c", 7, T + 5_000)).toEqual([{ name: "Rekan", typing: true }]);
  });

  it("forgets a colleague who leaves, and the chat with them", () => {
    const byChat = {};
    recordViewer(byChat, frame({}), T);
    recordViewer(byChat, frame({ leaving: true }), T + 1);
    expect(byChat).toEqual({});
  });

  it("leaves the user themself out (ids compared as text)", () => {
    const byChat = {};
    recordViewer(byChat, frame({ user_id: "7" }), T);
    expect(viewersOf(byChat, "c", 7, T)).toEqual([]);
  });

  it("prunes entries older than 35 s at a tick, so an hour of frames stays small", () => {
    const byChat = {};
    for (let i = 0; i < 720; i += 1) {
      recordViewer(byChat, frame({ chat_jid: `c${i}`, user_id: i % 5 }), T + i * 5_000);
      pruneViewers(byChat, T + i * 5_000);
    }
    const entries = Object.values(byChat).flatMap((users) => Object.keys(users));
    expect(entries.length).toBeLessThanOrEqual(8);
  });

  it("keeps a colleague seen 35 s ago and drops one seen earlier", () => {
    const byChat = {};
    recordViewer(byChat, frame({ user_id: 1 }), T);
    recordViewer(byChat, frame({ user_id: 2 }), T + 1);
    pruneViewers(byChat, T + 35_001);
    expect(Object.keys(byChat.c)).toEqual(["2"]);
  });
});

describe("viewersNextChange", () => {
  const look = (user_id, typing = false) => ({ chat_jid: "a@s", user_id, name: "Rina", typing });
  it.each([
    ["nobody looks", [], 0, Infinity],
    ["a colleague typing at 0: typing ends first", [[0, look(3, true)]], 1000, 6001],
    ["typing over: the look runs out at 35 s", [[0, look(3, true)]], 7000, 35_001],
    [
      "the soonest of two colleagues",
      [
        [0, look(3)],
        [20_000, look(4)],
      ],
      30_000,
      35_001,
    ],
  ])("%s", (_, frames, now, next) => {
    const byChat = {};
    for (const [at, f] of frames) recordViewer(byChat, f, T + at);
    expect(viewersNextChange(byChat, T + now)).toBe(T + next);
    if (Number.isFinite(next)) {
      expect(viewersOf(byChat, "a@s", 7, T + next)).not.toEqual(
        viewersOf(byChat, "a@s", 7, T + next - 1),
      );
    }
  });

  it("answers the same empty list for every chat nobody looks at", () => {
    const byChat = {};
    recordViewer(byChat, look(3), T);
    expect(viewersOf(byChat, "b@s", 7, T)).toBe(viewersOf(byChat, "a@s", 7, T + 60_000));
  });
});
