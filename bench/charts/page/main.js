// The report chart two ways on one page: the screen's ChartBox (one chart, updated in place)
// and the peer, plain Chart.js made anew for each change. Each step resolves to the
// milliseconds from its start until the frame after the chart was drawn.
import { Chart, registerables } from "chart.js";
import { createApp, h } from "vue";
import ChartBox from "../../../frontend/src/sections/reports/ChartBox.vue";
import { csChart } from "../../../frontend/src/sections/reports/charts.js";
import { themeColour } from "../../../frontend/src/sections/reports/chartUpdate.js";
import { themeStore } from "../../../frontend/src/stores/theme.js";
import "../../../frontend/src/styles/theme.css";

Chart.register(...registerables);

const painted = () =>
  new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(resolve)),
  );

async function timed(step) {
  const start = performance.now();
  await step();
  await painted();
  return performance.now() - start;
}

// 30 days of hourly buckets summed over `numbers` numbers, as the service sends them.
function trafficTrend(hours, numbers) {
  const start = Date.UTC(2026, 2, 1);
  const trend = [];
  for (let i = 0; i < hours; i += 1) {
    const d = new Date(start + i * 3_600_000).toISOString();
    let incoming = 0;
    let outgoing = 0;
    for (let n = 0; n < numbers; n += 1) {
      incoming += Math.round(20 + 20 * Math.sin((i + n * 7) / 5));
      outgoing += Math.round(18 + 18 * Math.cos((i + n * 3) / 6));
    }
    trend.push({
      bucket: `${d.slice(0, 10)} ${d.slice(11, 13)}`,
      incoming,
      outgoing,
      median_seconds: i % 24 < 6 ? null : 60 + (i % 17) * 20,
    });
  }
  return trend;
}

const box = document.getElementById("box");
let trend = [];
let peer = null;

window.__chartBench = {
  setData(hours, numbers) {
    trend = trafficTrend(hours, numbers);
    themeStore.pref = "light";
  },
  ours: {
    first: () =>
      timed(() => {
        createApp({
          render: () => h(ChartBox, { build: csChart(trend), data: trend }),
        }).mount(box);
      }),
    theme: (dark) =>
      timed(async () => {
        themeStore.pref = dark ? "dark" : "light";
        // The box redraws after Vue's next tick; wait for it before the frame.
        await Promise.resolve();
        await new Promise((resolve) => setTimeout(resolve, 0));
      }),
  },
  peer: {
    first: () =>
      timed(() => {
        box.innerHTML =
          '<div style="position:relative;height:280px"><canvas></canvas></div>';
        peer = new Chart(
          box.querySelector("canvas"),
          csChart(trend)(themeColour),
        );
      }),
    theme: (dark) =>
      timed(() => {
        document.documentElement.dataset.theme = dark ? "dark" : "light";
        peer.destroy();
        peer = new Chart(
          box.querySelector("canvas"),
          csChart(trend)(themeColour),
        );
      }),
  },
};
