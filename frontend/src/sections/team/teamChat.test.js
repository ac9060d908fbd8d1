import { describe, expect, it } from "vitest";
import { arrivalNotice, peerOfMessage, timeLabel, unreadLabel } from "./teamChat.js";

describe("teamChat", () => {
  it.each([
    [{ sender_id: 2, recipient_id: null }, ""],
    [{ sender_id: 1, recipient_id: null }, ""],
    [{ sender_id: 1, recipient_id: 4 }, "4"],
    [{ sender_id: 4, recipient_id: 1 }, "4"],
    [{ sender_id: "4", recipient_id: "1" }, "4"],
  ])("the thread of %j seen by user 1 is %j", (message, peer) => {
    expect(peerOfMessage(message, 1)).toBe(peer);
  });

  it("labels times by day and counts above 99 as 99+", () => {
    const now = new Date(2026, 11, 15, 16, 0);
    expect(timeLabel(new Date(2026, 11, 15, 9, 5).toISOString(), now)).toBe("09.05");
    expect(timeLabel(new Date(2026, 11, 3, 21, 40).toISOString(), now)).toBe("3 Des 21.40");
    expect(timeLabel("", now)).toBe("");
    expect([0, 99, 100, 150].map(unreadLabel)).toEqual(["0", "99", "99+", "99+"]);
  });
});

describe("arrivalNotice", () => {
  const m = (id, sender_id = 4, body = `pesan ${id}`) => ({
    id,
    sender_id,
    sender_name: sender_id === 4 ? "Yoga Pratama" : "",
    body,
  });
  it.each([
    [
      "a colleague's message added at the end",
      [m(1)],
      [m(1), m(2)],
      "Pesan baru dari Yoga Pratama",
    ],
    [
      "the newest of several, skipping one's own",
      [m(1)],
      [m(1), m(2), m(3, 1)],
      "Pesan baru dari Yoga Pratama",
    ],
    ["a former member", [m(1)], [m(1), m(2, 9)], "Pesan baru dari Mantan anggota"],
    ["one's own message", [m(1)], [m(1), m(2, 1)], ""],
    ["the first load of a thread", [], [m(1), m(2)], ""],
    ["another thread opened", [m(1)], [m(7), m(8)], ""],
    ["older messages put in front", [m(5)], [m(3), m(4), m(5)], ""],
    ["nothing new", [m(1), m(2)], [m(1), m(2)], ""],
  ])("%s", (_, before, after, notice) => {
    expect(arrivalNotice(before, after, "1")).toBe(notice);
  });
});
