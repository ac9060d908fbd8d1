import { describe, expect, it } from "vitest";
import { peerOfMessage, timeLabel, unreadLabel } from "./teamChat.js";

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
