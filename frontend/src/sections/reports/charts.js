// Chart.js configurations of the reports: built from the service's buckets and the
// theme's colours, which the caller reads from the document each time.
import { hexChannels } from "../../format/contrast.js";
import { CHART_GREEN, dateTimeLabel, formatNumber, hourLabel } from "../../format/report.js";

// A daily bucket ("2026-03-05") read as the calendar day it names, whatever the local zone.
const dayMonth = new Intl.DateTimeFormat("id-ID", {
  day: "2-digit",
  month: "2-digit",
  timeZone: "UTC",
});
const longDay = new Intl.DateTimeFormat("id-ID", { dateStyle: "medium", timeZone: "UTC" });

function dayOf(bucket) {
  const [y, m, d] = String(bucket ?? "")
    .split("-")
    .map(Number);
  return Number.isInteger(y + m + d) ? new Date(Date.UTC(y, m - 1, d)) : null;
}

const isDay = (bucket) => !String(bucket ?? "").includes(" ") && dayOf(bucket) !== null;

/** The axis label: an hour as "08.00", a day as day/month ("05/03"), as the cards write. */
export function axisLabel(bucket) {
  return isDay(bucket) ? dayMonth.format(dayOf(bucket)) : hourLabel(bucket);
}

/** The tooltip's title: "20 Mar 2026, 10.00" for an hour, "5 Mar 2026" for a day. */
export function tooltipTitle(bucket) {
  return isDay(bucket) ? longDay.format(dayOf(bucket)) : dateTimeLabel(bucket);
}

const numberTick = (value) => formatNumber(value);

/** The line of response times in minutes, one decimal; a bucket without answers is a gap. */
export function responseMinutes(trend) {
  return (trend ?? []).map((b) =>
    b.median_seconds === null || b.median_seconds === undefined
      ? null
      : Math.round((b.median_seconds / 60) * 10) / 10,
  );
}

function baseOptions(colour, trend) {
  return {
    animation: false,
    // Whatever Chart.js still formats itself follows the cards' Indonesian form too.
    locale: "id-ID",
    // The buckets come sorted and one per label, so Chart.js can skip its own checks.
    normalized: true,
    maintainAspectRatio: false,
    responsive: true,
    interaction: { mode: "index", intersect: false },
    plugins: {
      legend: { display: false },
      tooltip: {
        callbacks: {
          title: (items) => tooltipTitle(trend[items[0]?.dataIndex]?.bucket),
          label: (item) =>
            `${item.dataset.label}: ${item.raw === null ? "—" : formatNumber(item.raw)}`,
        },
      },
    },
    scales: {
      x: {
        grid: { display: false },
        // A month of hours has 720 labels: size the axis from a sample instead of all.
        ticks: { color: colour("--muted"), maxRotation: 0, autoSkipPadding: 16, sampleSize: 48 },
      },
      y: {
        beginAtZero: true,
        ticks: { color: colour("--muted"), precision: 0, callback: numberTick },
        grid: { color: colour("--line") },
        border: { display: false },
      },
    },
  };
}

/** "#rrggbb" as an rgba() colour of the given opacity (Chart.js parses rgba, not color-mix). */
function translucent(hex, alpha) {
  const [r, g, b] = hexChannels(hex);
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

// The series differ by more than colour: incoming bars are filled, outgoing bars outlined
// over a pale fill of their colour, the response line is dashed with diamond points; the
// legend draws the same marks.
function bars(trend, colour) {
  return [
    {
      type: "bar",
      label: "Masuk",
      data: trend.map((b) => b.incoming),
      backgroundColor: colour("--accent"),
      borderRadius: 2,
    },
    {
      type: "bar",
      label: "Keluar",
      data: trend.map((b) => b.outgoing),
      backgroundColor: translucent(CHART_GREEN, 0.3),
      borderColor: CHART_GREEN,
      borderWidth: 2,
      borderRadius: 2,
    },
  ];
}

// Each configuration also carries `titles`: the full date (and hour) of every bucket, for
// the table of the chart's data. ChartBox takes it off before Chart.js sees the rest.
const titles = (trend) => trend.map((b) => tooltipTitle(b.bucket));

/** Messages in and out per bucket. */
export function trafficChart(trend = []) {
  return (colour) => ({
    type: "bar",
    data: { labels: trend.map((b) => axisLabel(b.bucket)), datasets: bars(trend, colour) },
    options: baseOptions(colour, trend),
    titles: titles(trend),
  });
}

/**
 * A chart's data as a table: a "Waktu" column of bucket titles (the axis labels when the
 * configuration has none), then one column per series, numbers in the cards' form and "—"
 * for a gap.
 */
export function chartTable(config) {
  const { labels = [], datasets = [] } = config.data ?? {};
  return {
    columns: ["Waktu", ...datasets.map((d) => d.label)],
    rows: labels.map((label, i) => ({
      title: config.titles?.[i] ?? label,
      cells: datasets.map((d) =>
        d.data[i] === null || d.data[i] === undefined ? "—" : formatNumber(d.data[i]),
      ),
    })),
  };
}

/** The traffic bars with the median first response (minutes) on a second axis. */
export function csChart(trend = []) {
  return (colour) => {
    const options = baseOptions(colour, trend);
    options.scales.minutes = {
      position: "right",
      beginAtZero: true,
      ticks: { color: colour("--warn"), callback: numberTick },
      title: { display: true, text: "Menit", color: colour("--warn") },
      grid: { display: false },
      border: { display: false },
    };
    return {
      type: "bar",
      data: {
        labels: trend.map((b) => axisLabel(b.bucket)),
        datasets: [
          ...bars(trend, colour),
          {
            type: "line",
            label: "Median respons (mnt)",
            data: responseMinutes(trend),
            yAxisID: "minutes",
            borderColor: colour("--warn"),
            backgroundColor: colour("--warn"),
            borderDash: [6, 4],
            pointStyle: "rectRot",
            pointRadius: 3,
            tension: 0.3,
            spanGaps: false,
          },
        ],
      },
      options,
      titles: titles(trend),
    };
  };
}
