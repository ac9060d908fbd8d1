import { describe, expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import FlowDropoff from "./FlowDropoff.vue";
import { dropoffRows, stepLabel } from "../format/dropoff.js";

const forty = "a".repeat(40);
const nodes = [
  { id: "n1", type: "message", text: "  Halo!  " },
  { id: "n2", type: "ask", text: forty },
  { id: "n3", type: "choice", text: `${forty}b` },
  { id: "n4", type: "condition" },
  { id: "n5", type: "action", text: "   " },
  { id: "n6", type: "end" },
  { id: "n7", type: "webform", text: "x" },
  { id: "n8", type: "message", text: `${"🙏".repeat(41)}` },
];

describe("stepLabel", () => {
  it.each([
    ["n1", "1. Pesan · Halo!"],
    ["n2", `2. Tanya · ${forty}`],
    ["n3", `3. Pilihan · ${forty}…`],
    ["n4", "4. Kondisi"],
    ["n5", "5. Aksi"],
    ["n6", "6. Selesai"],
    ["n7", "7. webform · x"],
    ["n8", `8. Pesan · ${"🙏".repeat(40)}…`],
    ["gone", "Langkah yang sudah dihapus"],
  ])("%s → %s", (id, label) => {
    expect(stepLabel(nodes, id)).toBe(label);
  });

  it("reads every step as deleted without a node list", () => {
    expect(stepLabel(null, "n1")).toBe("Langkah yang sudah dihapus");
  });
});

describe("dropoffRows", () => {
  it("scales both parts to the busiest step and keeps the given order", () => {
    const rows = dropoffRows(
      {
        drop_off: [
          { node_id: "n2", abandoned: 1, escaped: 1 },
          { node_id: "n1", abandoned: 6, escaped: 2 },
        ],
      },
      nodes,
    );
    expect(rows.map((r) => [r.label, r.abandonedWidth, r.escapedWidth, r.title])).toEqual([
      [`2. Tanya · ${forty}`, 12.5, 12.5, "1 berhenti menjawab, 1 minta tim"],
      ["1. Pesan · Halo!", 75, 25, "6 berhenti menjawab, 2 minta tim"],
    ]);
  });

  it("uses at least 1 as the scale so all-zero rows draw empty bars", () => {
    const [row] = dropoffRows({ drop_off: [{ node_id: "n1", abandoned: 0, escaped: 0 }] }, nodes);
    expect([row.abandonedWidth, row.escapedWidth]).toEqual([0, 0]);
  });
});

describe("FlowDropoff", () => {
  it.each([
    [
      "chats started, none stopped",
      { started: 4, drop_off: [] },
      "Belum ada chat yang berhenti di tengah. Bagus.",
    ],
    [
      "no chats in the range",
      { started: 0, drop_off: [] },
      "Belum ada chat yang masuk ke flow ini pada rentang ini.",
    ],
    ["no record", null, "Belum ada chat yang masuk ke flow ini pada rentang ini."],
  ])("%s", (_, stats, text) => {
    const wrapper = mount(FlowDropoff, { props: { stats, nodes } });
    expect(wrapper.text()).toContain("Di langkah mana chat berhenti");
    expect(wrapper.get(".empty").text()).toBe(text);
    expect(wrapper.findAll(".row")).toHaveLength(0);
  });

  it("draws one row per entry with its counts, bar and accessible label", () => {
    const stats = {
      started: 9,
      drop_off: [
        { node_id: "n2", abandoned: 3, escaped: 1 },
        { node_id: "deleted", abandoned: 0, escaped: 2 },
      ],
    };
    const wrapper = mount(FlowDropoff, { props: { stats, nodes } });
    const rows = wrapper.findAll(".row");
    expect(rows.map((row) => row.get(".label").text())).toEqual([
      `2. Tanya · ${forty}`,
      "Langkah yang sudah dihapus",
    ]);
    expect(rows[0].get(".counts").text()).toContain("3 berhenti menjawab");
    expect(rows[0].get(".counts").text()).toContain("1 minta tim");
    expect(rows[0].get(".bar").attributes("aria-label")).toBe("3 berhenti menjawab, 1 minta tim");
    expect(rows[0].get(".part.abandoned").attributes("style")).toContain("width: 75%");
    expect(rows[1].get(".part.escaped").attributes("style")).toContain("width: 50%");
    expect(wrapper.find(".empty").exists()).toBe(false);
  });

  it("never reads step texts as markup", () => {
    const stats = { started: 1, drop_off: [{ node_id: "x", abandoned: 1, escaped: 0 }] };
    const wrapper = mount(FlowDropoff, {
      props: { stats, nodes: [{ id: "x", type: "message", text: "<b>tebal</b>" }] },
    });
    expect(wrapper.find(".label b").exists()).toBe(false);
    expect(wrapper.get(".label").text()).toBe("1. Pesan · <b>tebal</b>");
  });
});
