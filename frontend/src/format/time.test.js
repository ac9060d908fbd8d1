import { describe, expect, it } from "vitest";
import { clockTime, dayLabel, isSameDay, listTime } from "./time.js";

// Local times (the tests run in Asia/Jakarta); "now" is Wednesday 5 March 2025, 14:30.
const NOW = new Date(2025, 2, 5, 14, 30);
const at = (day, hour = 9, minute = 41) => new Date(2025, 2, day, hour, minute);

describe("listTime", () => {
  it.each([
    ["no time", "", ""],
    ["this morning", at(5, 9, 5), "09.05"],
    ["just after midnight today", at(5, 0, 1), "00.01"],
    ["yesterday late", at(4, 23, 59), "Kemarin"],
    ["three days ago", at(2), "Minggu"],
    ["just under six days ago", new Date(2025, 1, 27, 14, 31), "Kamis"],
    ["exactly six days ago", new Date(2025, 1, 27, 14, 30), "27/02/25"],
    ["last year", new Date(2024, 11, 31, 8), "31/12/24"],
    ["an ISO text in UTC", "2025-03-05T02:41:00Z", "09.41"],
  ])("of %s", (_, time, expected) => {
    expect(listTime(time, NOW)).toBe(expected);
  });
});

describe("dayLabel", () => {
  it.each([
    ["today", at(5, 0, 0), "Hari ini"],
    ["yesterday", at(4), "Kemarin"],
    ["earlier", at(3), "Senin, 3 Maret 2025"],
  ])("of %s", (_, time, expected) => {
    expect(dayLabel(time, NOW)).toBe(expected);
  });
});

it("clockTime and isSameDay work on local calendar days", () => {
  expect(clockTime("2025-03-04T17:05:00Z")).toBe("00.05");
  expect(clockTime(null)).toBe("");
  // 23:59 and 00:00 local are different days although they are a minute apart.
  expect(isSameDay(at(4, 23, 59), at(5, 0, 0))).toBe(false);
  expect(isSameDay("2025-03-04T17:05:00Z", at(5, 23, 0))).toBe(true);
});
