import { afterEach, describe, expect, it, vi } from "vitest";
import { mount } from "@vue/test-utils";
import { nextTick } from "vue";

// Chart.js needs a real canvas; a stand-in records what the box asks of it.
const made = [];
vi.mock("chart.js", () => {
  class Chart {
    constructor(canvas, config) {
      this.canvas = canvas;
      this.config = config;
      this.data = config.data;
      this.options = config.options;
      this.updates = 0;
      this.destroyed = false;
      made.push(this);
    }
    update() {
      this.updates += 1;
    }
    destroy() {
      this.destroyed = true;
    }
    static register() {}
  }
  return { Chart, registerables: [] };
});

const { default: ChartBox } = await import("./ChartBox.vue");
const { themeStore } = await import("../../stores/theme.js");

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  made.length = 0;
  themeStore.pref = "light";
  document.documentElement.style.removeProperty("--accent");
});

const build = (colour) => ({
  type: "bar",
  data: {
    labels: [],
    datasets: [{ label: "Masuk", data: [], backgroundColor: colour("--accent") }],
  },
  options: { scales: { y: { ticks: { color: colour("--accent") } } } },
  titles: [],
});

function mountWith(values) {
  const series = (v) => (colour) => {
    const config = build(colour);
    config.data.labels = v.map((_, i) => String(i));
    config.titles = v.map((_, i) => `Jam ${i}`);
    config.data.datasets[0].data = [...v];
    return config;
  };
  wrapper = mount(ChartBox, { props: { build: series(values), data: values } });
  return (next) => wrapper.setProps({ build: series(next), data: next });
}

describe("ChartBox", () => {
  it("makes one chart and updates it in place when the data changes", async () => {
    const change = mountWith([1, 2]);
    expect(made).toHaveLength(1);
    const chart = made[0];
    const dataset = chart.data.datasets[0];
    await change([5, 6, 7]);
    expect(made).toHaveLength(1);
    expect(chart.updates).toBe(1);
    expect(chart.data.datasets[0]).toBe(dataset);
    expect(dataset.data).toEqual([5, 6, 7]);
    expect(chart.data.labels).toEqual(["0", "1", "2"]);
  });

  it("recolours the same chart when the theme switches, and lets it go on unmount", async () => {
    document.documentElement.style.setProperty("--accent", "#3449a2");
    mountWith([1]);
    const chart = made[0];
    expect(chart.data.datasets[0].backgroundColor).toBe("#3449a2");
    const values = chart.data.datasets[0].data;

    document.documentElement.style.setProperty("--accent", "#8b9cf5");
    themeStore.pref = "dark";
    await nextTick();
    await nextTick();
    expect(made).toHaveLength(1);
    expect(chart.data.datasets[0].backgroundColor).toBe("#8b9cf5");
    expect(chart.options.scales.y.ticks.color).toBe("#8b9cf5");
    expect(chart.data.datasets[0].data, "the parsed values are kept").toBe(values);

    wrapper.unmount();
    wrapper = null;
    expect(chart.destroyed).toBe(true);
  });

  it("shows the chart's data as a table behind the 'Lihat tabel' toggle, kept current", async () => {
    const change = mountWith([1, null]);
    expect("titles" in made[0].config, "Chart.js never sees the titles").toBe(false);
    await nextTick(); // the chart is drawn once mounted
    const canvas = wrapper.get("canvas");
    expect(canvas.attributes("role")).toBe("img");
    expect(canvas.attributes("aria-label")).toContain("Masuk");
    const toggle = wrapper.get("button");
    expect([toggle.text(), toggle.attributes("aria-expanded")]).toEqual(["Lihat tabel", "false"]);
    expect(wrapper.find("table").exists()).toBe(false);

    await toggle.trigger("click");
    expect([toggle.text(), toggle.attributes("aria-expanded")]).toEqual([
      "Sembunyikan tabel",
      "true",
    ]);
    const table = wrapper.get(`#${toggle.attributes("aria-controls")}`);
    // It scrolls in its box: the box is a named region the keyboard can reach.
    expect([table.attributes("role"), table.attributes("tabindex")]).toEqual(["region", "0"]);
    expect(table.attributes("aria-label")).toBe("Tabel grafik Masuk");
    const rows = () => table.findAll("tr").map((r) => r.findAll("th, td").map((c) => c.text()));
    expect(rows()).toEqual([
      ["Waktu", "Masuk"],
      ["Jam 0", "1"],
      ["Jam 1", "—"],
    ]);
    await change([1400]);
    expect(rows()).toEqual([
      ["Waktu", "Masuk"],
      ["Jam 0", "1.400"],
    ]);
  });
});
