import { describe, expect, it } from "vitest";
import {
  localInputValue,
  pendingScheduled,
  scheduleBounds,
  toUtcIso,
  withScheduled,
} from "./schedule.js";

// Tests run in Asia/Jakarta (UTC+7).
describe("schedule", () => {
  it("bounds the field from 2 minutes to 30 days after opening, in local time", () => {
    const opened = Date.parse("2025-03-12T05:00:30Z");
    expect(scheduleBounds(opened)).toEqual({ min: "2025-03-12T12:02", max: "2025-04-11T12:00" });
  });

  it("sends the local field time as UTC", () => {
    expect(toUtcIso("2025-03-12T12:30")).toBe("2025-03-12T05:30:00.000Z");
    expect(toUtcIso("")).toBe("");
    expect(localInputValue(Date.parse("2025-03-12T05:30:00Z"))).toBe("2025-03-12T12:30");
  });

  it("keeps pending entries soonest first", () => {
    const list = pendingScheduled([
      { id: 1, status: "pending", send_at: "2025-03-13T00:00:00Z" },
      { id: 2, status: "sent", send_at: "2025-03-12T00:00:00Z" },
      { id: 3, status: "pending", send_at: "2025-03-12T06:00:00Z" },
    ]);
    expect(list.map((s) => s.id)).toEqual([3, 1]);
    const added = withScheduled(list, {
      id: 4,
      status: "pending",
      send_at: "2025-03-12T08:00:00Z",
    });
    expect(added.map((s) => s.id)).toEqual([3, 4, 1]);
  });
});
