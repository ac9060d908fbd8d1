import { describe, expect, it } from "vitest";
import { csChart, responseMinutes, trafficChart } from "./charts.js";

const TREND = [
  { bucket: "2026-03-20 01", incoming: 4, outgoing: 3, median_seconds: 95 },
  { bucket: "2026-03-20 02", incoming: 0, outgoing: 1, median_seconds: null },
  { bucket: "2026-03-20 03", incoming: 7, outgoing: 9, median_seconds: 600 },
];
const colours = { "--accent": "#123", "--muted": "#777", "--line": "#eee", "--warn": "#f90" };
const colour = (name) => colours[name];

describe("chart series", () => {
  it("turns medians into minutes with one decimal and leaves gaps for buckets without answers", () => {
    expect(responseMinutes(TREND)).toEqual([1.6, null, 10]);
    expect(responseMinutes(undefined)).toEqual([]);
  });

  it("draws traffic as two bar series labelled by local hour", () => {
    const config = trafficChart(TREND)(colour);
    expect(config.data.labels).toEqual(["08.00", "09.00", "10.00"]);
    expect(config.data.datasets.map((d) => [d.label, d.data, d.backgroundColor])).toEqual([
      ["Masuk", [4, 0, 7], "#123"],
      ["Keluar", [3, 1, 9], "#16a34a"],
    ]);
    expect(config.options.scales.y.ticks).toEqual({ color: "#777", precision: 0 });
    expect(config.options.scales.y.grid.color).toBe("#eee");
  });

  it("puts the response line on its own axis in the warning colour, gaps not bridged", () => {
    const config = csChart(TREND)(colour);
    const line = config.data.datasets[2];
    expect(line).toMatchObject({
      type: "line",
      label: "Median respons (mnt)",
      data: [1.6, null, 10],
      yAxisID: "minutes",
      borderColor: "#f90",
      spanGaps: false,
    });
    expect(config.options.scales.minutes).toMatchObject({
      position: "right",
      ticks: { color: "#f90" },
      grid: { display: false },
    });
    const title = config.options.plugins.tooltip.callbacks.title;
    expect(title([{ dataIndex: 2 }])).toMatch(/20 Mar 2026.*10[.:]00/);
  });
});
