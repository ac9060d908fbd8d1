import { describe, expect, it } from "vitest";
import { slaOverdue } from "./sla.js";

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
