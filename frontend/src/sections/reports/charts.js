// Chart.js configurations of the reports: built from the service's buckets and the
// theme's colours, which the caller reads from the document each time.
import { CHART_GREEN, dateTimeLabel, hourLabel } from "../../format/report.js";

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
    // The buckets come sorted and one per label, so Chart.js can skip its own checks.
    normalized: true,
    maintainAspectRatio: false,
    responsive: true,
    interaction: { mode: "index", intersect: false },
    plugins: {
      legend: { display: false },
      tooltip: {
        callbacks: { title: (items) => dateTimeLabel(trend[items[0]?.dataIndex]?.bucket) },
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
        ticks: { color: colour("--muted"), precision: 0 },
        grid: { color: colour("--line") },
        border: { display: false },
      },
    },
  };
}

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
      backgroundColor: CHART_GREEN,
      borderRadius: 2,
    },
  ];
}

/** Messages in and out per bucket. */
export function trafficChart(trend = []) {
  return (colour) => ({
    type: "bar",
    data: { labels: trend.map((b) => hourLabel(b.bucket)), datasets: bars(trend, colour) },
    options: baseOptions(colour, trend),
  });
}

/** The traffic bars with the median first response (minutes) on a second axis. */
export function csChart(trend = []) {
  return (colour) => {
    const options = baseOptions(colour, trend);
    options.scales.minutes = {
      position: "right",
      beginAtZero: true,
      ticks: { color: colour("--warn") },
      grid: { display: false },
      border: { display: false },
    };
    return {
      type: "bar",
      data: {
        labels: trend.map((b) => hourLabel(b.bucket)),
        datasets: [
          ...bars(trend, colour),
          {
            type: "line",
            label: "Median respons (mnt)",
            data: responseMinutes(trend),
            yAxisID: "minutes",
            borderColor: colour("--warn"),
            backgroundColor: colour("--warn"),
            pointRadius: 2,
            tension: 0.3,
            spanGaps: false,
          },
        ],
      },
      options,
    };
  };
}
