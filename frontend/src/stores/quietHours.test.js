import { describe, expect, it } from "vitest";
import { quietAt } from "./quietHours.js";

// 2025-03-10 is a Monday (day 1); local times.
const on = (day, hh, mm = 0) => new Date(2025, 2, 9 + day, hh, mm);
const WEEKDAYS = [1, 2, 3, 4, 5];

describe("quietAt", () => {
  it.each([
    ["off", { quiet: false, quietFrom: "00:00", quietTo: "00:00" }, on(1, 12), false],
    ["inside a daytime span", { quietFrom: "12:00", quietTo: "13:00" }, on(1, 12, 30), true],
    ["at its end", { quietFrom: "12:00", quietTo: "13:00" }, on(1, 13), false],
    ["before it", { quietFrom: "12:00", quietTo: "13:00" }, on(1, 11, 59), false],
    ["the evening of a night span", { quietFrom: "22:00", quietTo: "07:00" }, on(1, 23), true],
    ["the morning after it", { quietFrom: "22:00", quietTo: "07:00" }, on(2, 6, 59), true],
    ["its end", { quietFrom: "22:00", quietTo: "07:00" }, on(2, 7), false],
    ["Saturday evening, weekdays only", { quietFrom: "22:00", quietTo: "07:00" }, on(6, 23), false],
    // Friday night's span reaches into Saturday morning.
    ["Saturday morning after a Friday", { quietFrom: "22:00", quietTo: "07:00" }, on(6, 6), true],
    [
      "Monday morning after a free Sunday",
      { quietFrom: "22:00", quietTo: "07:00" },
      on(8, 6),
      false,
    ],
    ["equal times: a whole chosen day", { quietFrom: "00:00", quietTo: "00:00" }, on(3, 15), true],
    ["equal times: not on another day", { quietFrom: "00:00", quietTo: "00:00" }, on(7, 15), false],
    ["an unreadable time", { quietFrom: "25:00", quietTo: "07:00" }, on(1, 23), false],
  ])("%s", (_, prefs, date, quiet) => {
    expect(quietAt({ quiet: true, quietDays: WEEKDAYS, ...prefs }, date)).toBe(quiet);
  });
});
