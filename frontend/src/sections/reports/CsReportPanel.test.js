import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

vi.mock("chart.js", () => ({
  Chart: class {
    constructor(canvas, config) {
      Object.assign(this, config);
    }
    update() {}
    destroy() {}
    static register() {}
  },
  registerables: [],
}));

const SHOP = "6281234567890@s.whatsapp.net";
const answerFor = (range, median) => ({
  range,
  retention_days: 30,
  summary: {
    median_seconds: median,
    p90_seconds: 400,
    within_5m_pct: 80,
    answered: 8,
    bursts: 10,
    unanswered: 2,
  },
  trend: [{ bucket: "2026-03-20", incoming: 3, outgoing: 2, median_seconds: median }],
  agents: [
    { user_id: "1", name: "Rina", replies: 4, conversations: 2, answered: 0, open_assigned: 1 },
  ],
});

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
});

async function open(report) {
  const host = installFakeHost({
    Call: async (method, path, query) => {
      if (path === "/api/wa/devices") return { data: [{ jid: SHOP, name: "CS Toko" }] };
      return { data: await report(query) };
    },
    SaveText: () => true,
  });
  const org = await import("../../stores/org.js");
  org.setOrgs(
    [
      { id: "o1", is_owner: true },
      { id: "o2", is_owner: true },
    ],
    "o1",
  );
  const { toastList } = await import("../../stores/toast.js");
  const { default: CsReportPanel } = await import("./CsReportPanel.vue");
  wrapper = mount(CsReportPanel);
  await flushPromises();
  return { host, toastList, org };
}

const card = (label) =>
  wrapper
    .findAll(".stat")
    .find((c) => c.get(".label").text() === label)
    .get(".value")
    .text();
const chip = (label) => wrapper.findAll(".chip").find((c) => c.text() === label);
const button = (label) => wrapper.findAll("button").find((b) => b.text() === label);

describe("CsReportPanel", () => {
  it("keeps the answer of the range chosen last, not the one that arrives last", async () => {
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await open(async ({ range }) => {
      if (range === "24h" && !release.used) {
        release.used = true;
        await held;
      }
      return answerFor(range, range === "24h" ? 30 : 125);
    });
    await chip("7 hari").trigger("click");
    await flushPromises();
    expect(card("Median respons pertama")).toBe("2 mnt 5 dtk");
    release();
    await flushPromises();
    expect(card("Median respons pertama")).toBe("2 mnt 5 dtk");
    expect(card("Menunggu balasan")).toBe("2");
    expect(wrapper.get(".stat .value.warn").text()).toBe("2");
  });

  it("a failed load clears the figures and says why; reload tries again", async () => {
    let fail = true;
    const { toastList } = await open(async ({ range }) => {
      if (fail) throw "permintaan gagal (HTTP 500)";
      return answerFor(range, 60);
    });
    expect(toastList.map((t) => t.text)).toEqual(["permintaan gagal (HTTP 500)"]);
    // The failure stays in view instead of empty figures that read as real ones.
    expect(wrapper.get('[role="alert"]').text()).toContain("Laporan CS tidak bisa dimuat.");
    expect(wrapper.text()).not.toContain("Median respons pertama");
    expect(wrapper.text()).not.toContain("Belum ada balasan atau room yang ditugaskan");
    expect(button("Salin CSV")).toBeUndefined();

    fail = false;
    await button("↻ Muat ulang").trigger("click");
    await flushPromises();
    expect(card("Median respons pertama")).toBe("1 mnt 0 dtk");
    expect(wrapper.text()).toContain("Rina");
    expect(wrapper.find('[role="alert"]').exists()).toBe(false);
  });

  it("notes the retention on 30 days and exports the agents as CSV with a byte-order mark", async () => {
    const { host } = await open(async ({ range }) => answerFor(range, 60));
    expect(wrapper.text()).not.toContain("Pesan disimpan selama");
    await chip("30 hari").trigger("click");
    await flushPromises();
    expect(wrapper.get(".retention").text()).toBe(
      "Pesan disimpan selama 30 hari, jadi rentang yang lebih panjang hanya menghitung pesan yang masih tersimpan.",
    );
    await button("⬇ Ekspor CSV").trigger("click");
    await flushPromises();
    const [name, text] = host.calls.find((c) => c.method === "SaveText").args;
    expect(name).toMatch(/^pelaso-cs-report-30d-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(text.startsWith("\uFEFFrange,30d\r\n")).toBe(true);
    expect(text).toContain("\r\nRina,4,2,,,,1");
  });
});

describe("CsReportPanel across organisations", () => {
  it("another organisation starts on all numbers and drops the answers of the first", async () => {
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const { host, org } = await open(async (query) => {
      if (query.device_jid) {
        await held;
        return answerFor("24h", 30);
      }
      return answerFor("24h", 125);
    });
    await wrapper.get('select[aria-label="Perangkat"]').setValue(SHOP);
    await flushPromises();
    org.orgStore.id = "o2";
    await flushPromises();
    release();
    await flushPromises();
    const reports = host.calls.filter((c) => c.args[1] === "/api/org/reports/cs");
    expect(reports.at(-1).args[2]).toEqual({ range: "24h" });
    expect(wrapper.get('select[aria-label="Perangkat"]').element.value).toBe("");
    expect(card("Median respons pertama")).toBe("2 mnt 5 dtk");
  });
});
