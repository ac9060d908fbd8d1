import { afterEach, describe, expect, it } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const ROWS = [
  {
    flow_id: 1,
    name: "Order",
    enabled: true,
    started: 8,
    completed: 5,
    to_agent: 2,
    abandoned: 1,
    in_progress: 0,
  },
  {
    flow_id: 2,
    name: "Lama",
    enabled: false,
    started: 0,
    completed: 0,
    to_agent: 0,
    abandoned: 0,
    in_progress: 0,
  },
];
const DOCS = [
  {
    id: 1,
    name: "Order",
    nodes: [
      { id: "a", type: "message", text: "Halo" },
      { id: "b", type: "ask", text: "Nomor pesanan Anda?" },
    ],
  },
  { id: 2, name: "Lama", nodes: [] },
];
const STATS = {
  started: 8,
  completed: 5,
  to_agent: 2,
  abandoned: 1,
  in_progress: 0,
  drop_off: [
    { node_id: "b", abandoned: 1, escaped: 2 },
    { node_id: "gone", abandoned: 0, escaped: 0 },
  ],
};

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
});

async function open(stats) {
  const host = installFakeHost({
    Call: async (method, path, query) => {
      if (path === "/api/org/flow-stats") return { data: ROWS };
      if (path === "/api/org/flows") return { data: DOCS };
      return { data: await stats(path, query) };
    },
  });
  const org = await import("../../stores/org.js");
  org.setOrgs([{ id: "o1", is_owner: true }], "o1");
  const { default: Panel } = await import("./FlowStatsPanel.vue");
  wrapper = mount(Panel);
  await flushPromises();
  return host;
}
const values = () =>
  wrapper
    .findAll(".detail .stat")
    .map((s) =>
      `${s.get(".value").text()} ${s.find(".hint").exists() ? s.get(".hint").text() : ""}`.trim(),
    );

describe("FlowStatsPanel", () => {
  it("lists every flow, selects the first and shows its figures with shares", async () => {
    await open(() => STATS);
    const cells = wrapper.findAll("tbody tr").map((r) => r.findAll("td").map((c) => c.text()));
    expect(cells).toEqual([
      ["Order", "8", "5", "63%", "2", "1", "0"],
      ["Lama (nonaktif)", "0", "0", "—", "0", "0", "0"],
    ]);
    expect(wrapper.findAll("tbody tr")[1].classes()).toContain("off");
    expect(wrapper.get(".detail h3").text()).toBe("Detail: Order");
    expect(values()).toEqual(["8", "5 63%", "2 25%", "1 13%", "0"]);
    expect(wrapper.get(".dropoff").text()).toContain("2. Tanya · Nomor pesanan Anda?");
    expect(wrapper.get(".dropoff").text()).toContain("Langkah yang sudah dihapus");
  });

  it("a failed statistics call says so instead of reading as no chats", async () => {
    await open(() => {
      throw "permintaan gagal (HTTP 500)";
    });
    expect(wrapper.get(".detail [role=alert]").text()).toContain(
      "Statistik flow ini tidak bisa dimuat.",
    );
    expect(wrapper.get(".detail [role=alert]").text()).toContain("permintaan gagal (HTTP 500)");
    expect(values()).toEqual(["—", "—", "—", "—", "—"]);
    expect(wrapper.text()).not.toContain("Belum ada chat yang masuk ke flow ini");
  });

  it("keeps the statistics of the row chosen last", async () => {
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await open(async (path) => {
      if (path === "/api/org/flows/1/stats" && !release.used) {
        release.used = true;
        await held;
        return { ...STATS, started: 99 };
      }
      return { ...STATS, started: 0, completed: 0, to_agent: 0, abandoned: 0 };
    });
    await wrapper.findAll("tbody tr")[1].trigger("keydown", { key: "Enter" });
    await flushPromises();
    release();
    await flushPromises();
    expect(wrapper.get(".detail h3").text()).toBe("Detail: Lama");
    expect(values()).toEqual(["0", "0", "0", "0", "0"]);
  });
});
