import { describe, expect, it } from "vitest";
import { slaNextChange, slaOverdue } from "./sla.js";

const NOW = Date.parse("2025-03-05T10:00:00Z");
const waiting = (minutes, fields = {}) => ({
  status: "open",
  waiting_since: new Date(NOW - minutes * 60_000).toISOString(),
  ...fields,
});

describe("slaOverdue", () => {
  it.each([
    ["waited 42.5 minutes on a 15-minute SLA", waiting(42.5), 15, 42],
    ["waited exactly the SLA", waiting(15), 15, null],
    ["waited just over the SLA", waiting(15.1), 15, 15],
    ["no SLA set", waiting(90), 0, null],
    ["not waiting", { status: "open", waiting_since: null }, 15, null],
    ["resolved", waiting(90, { status: "resolved" }), 15, null],
  ])("%s: %s", (_, chat, sla, shown) => {
    expect(slaOverdue(chat, sla, NOW)).toBe(shown);
  });
});

describe("slaNextChange", () => {
  const MIN = 60_000;
  it.each([
    ["before the SLA: when the badge appears", waiting(10), 15, NOW + 5 * MIN + 1],
    ["at 42.5 minutes: the next whole minute", waiting(42.5), 15, NOW + 0.5 * MIN],
    ["at exactly 20 minutes: 21", waiting(20), 15, NOW + MIN],
    ["no SLA set", waiting(90), 0, Infinity],
    ["not waiting", { status: "open", waiting_since: null }, 15, Infinity],
    ["resolved", waiting(90, { status: "resolved" }), 15, Infinity],
  ])("%s", (_, chat, sla, next) => {
    expect(slaNextChange(chat, sla, NOW)).toBe(next);
    if (Number.isFinite(next)) {
      expect(slaOverdue(chat, sla, next)).not.toBe(slaOverdue(chat, sla, next - 1));
    }
  });
});
