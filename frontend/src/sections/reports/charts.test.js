import { describe, expect, it } from "vitest";
import { chartTable, csChart, responseMinutes, trafficChart } from "./charts.js";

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
    expect(
      config.data.datasets.map((d) => [d.label, d.data, d.borderColor ?? d.backgroundColor]),
    ).toEqual([
      ["Masuk", [4, 0, 7], "#123"],
      ["Keluar", [3, 1, 9], "#16a34a"],
    ]);
    expect(config.options.scales.y.ticks).toEqual({
      color: "#777",
      precision: 0,
      callback: expect.any(Function),
    });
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

describe("chart text in the Indonesian form of the cards", () => {
  const DAYS = [
    { bucket: "2026-03-05", incoming: 1400, outgoing: 12050, median_seconds: 90 },
    { bucket: "2026-03-06", incoming: 0, outgoing: 2, median_seconds: null },
  ];
  const cs = csChart(DAYS)(colour);
  const { scales, plugins } = cs.options;
  const item = (dataset, dataIndex) => ({
    dataset: cs.data.datasets[dataset],
    dataIndex,
    raw: cs.data.datasets[dataset].data[dataIndex],
    parsed: { y: cs.data.datasets[dataset].data[dataIndex] },
  });

  it.each([
    ["a count on the left axis", () => scales.y.ticks.callback(1400), "1.400"],
    ["a large count on the left axis", () => scales.y.ticks.callback(12050), "12.050"],
    ["minutes on the right axis", () => scales.minutes.ticks.callback(1.5), "1,5"],
    ["a bar in the tooltip", () => plugins.tooltip.callbacks.label(item(0, 0)), "Masuk: 1.400"],
    [
      "the response line in the tooltip",
      () => plugins.tooltip.callbacks.label(item(2, 0)),
      "Median respons (mnt): 1,5",
    ],
    ["a day on the axis", () => cs.data.labels, ["05/03", "06/03"]],
    [
      "a day as tooltip title",
      () => plugins.tooltip.callbacks.title([{ dataIndex: 0 }]),
      "5 Mar 2026",
    ],
    ["the traffic chart's days", () => trafficChart(DAYS)(colour).data.labels, ["05/03", "06/03"]],
    [
      "the traffic chart's counts",
      () => trafficChart(DAYS)(colour).options.scales.y.ticks.callback(1400),
      "1.400",
    ],
  ])("%s", (_, shown, text) => {
    expect(shown()).toEqual(text);
  });

  it("names the right axis", () => {
    expect(scales.minutes.title).toMatchObject({ display: true, text: "Menit", color: "#f90" });
  });
});

describe("charts told apart without colour, and their data as a table", () => {
  const cs = csChart(TREND)(colour);
  const [masuk, keluar, line] = cs.data.datasets;

  it("draws incoming bars filled, outgoing bars outlined over a pale fill, the line dashed with diamonds", () => {
    expect([masuk.backgroundColor, masuk.borderWidth ?? 0]).toEqual(["#123", 0]);
    expect(keluar).toMatchObject({ borderColor: "#16a34a", borderWidth: 2 });
    expect(keluar.backgroundColor).not.toBe(keluar.borderColor);
    expect(line).toMatchObject({ borderDash: [6, 4], pointStyle: "rectRot" });
  });

  it.each([
    [
      "the response chart",
      cs,
      ["Waktu", "Masuk", "Keluar", "Median respons (mnt)"],
      [
        ["20 Mar 2026, 08.00", "4", "3", "1,6"],
        ["20 Mar 2026, 09.00", "0", "1", "—"],
        ["20 Mar 2026, 10.00", "7", "9", "10"],
      ],
    ],
    [
      "a traffic chart of days",
      trafficChart([{ bucket: "2026-03-05", incoming: 1400, outgoing: 12050 }])(colour),
      ["Waktu", "Masuk", "Keluar"],
      [["5 Mar 2026", "1.400", "12.050"]],
    ],
    ["an empty chart", trafficChart([])(colour), ["Waktu", "Masuk", "Keluar"], []],
  ])("lists %s by bucket, with its full date and time", (_, config, columns, rows) => {
    const table = chartTable(config);
    expect(table.columns).toEqual(columns);
    expect(table.rows.map((r) => [r.title, ...r.cells])).toEqual(
      rows.map(([title, ...cells]) => [
        expect.stringMatching(title.replace(".", "[.:]")),
        ...cells,
      ]),
    );
  });
});
