import { describe, expect, it } from "vitest";
import { toCsv } from "../../format/report.js";
import { agentWithin, csCsvName, csCsvRows } from "./csReport.js";

const ANSWER = {
  range: "7d",
  summary: { median_seconds: 154.4, p90_seconds: null, within_5m_pct: 72.25 },
  agents: [
    {
      user_id: "1",
      name: '=HYPERLINK("x")',
      replies: 12,
      conversations: 4,
      median_seconds: 61.6,
      p90_seconds: 300,
      answered: 9,
      within_5m_pct: 88.88,
      open_assigned: 2,
    },
    {
      name: "",
      replies: 0,
      conversations: 1,
      median_seconds: null,
      p90_seconds: null,
      answered: 0,
      within_5m_pct: 0,
      open_assigned: 1,
    },
  ],
};

describe("customer-service CSV", () => {
  it("writes the summary and one row per agent, guarding formulas and blanking the unanswered", () => {
    expect(toCsv(csCsvRows(ANSWER)).split("\r\n")).toEqual([
      "range,7d",
      "median_response_s,154,p90_response_s,,within_5m_pct,72.3",
      "",
      "agent,replies,rooms,median_response_s,p90_response_s,within_5m_pct,open_assigned",
      `"'=HYPERLINK(""x"")",12,4,62,300,88.9,2`,
      "Mantan anggota,0,1,,,,1",
    ]);
  });

  it("shows a dash for an agent who answered nothing", () => {
    expect(ANSWER.agents.map(agentWithin)).toEqual(["89%", "—"]);
  });

  it("names the file after the range and today's date in UTC", () => {
    expect(csCsvName("30d", new Date("2026-03-20T23:30:00-05:00"))).toBe(
      "pelaso-cs-report-30d-2026-03-21.csv",
    );
  });
});
