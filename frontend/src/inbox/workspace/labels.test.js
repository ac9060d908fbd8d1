import { describe, expect, it } from "vitest";
import { filterLabels, labelColor } from "./labels.js";

const LABELS = [
  { name: "vip", color: "purple" },
  { name: "perlu-agen", color: "green" },
  { name: "baru", color: "" },
];

describe("labels", () => {
  it.each([
    ["vip", "purple"],
    ["perlu-agen", "red"],
    ["baru", "gray"],
    ["hilang", "gray"],
  ])("draws %s in %s", (name, tone) => expect(labelColor(LABELS, name)).toBe(tone));

  it("offers perlu-agen once and last, also when the organisation has no such label", () => {
    expect(filterLabels(LABELS)).toEqual(["vip", "baru", "perlu-agen"]);
    expect(filterLabels([{ name: "vip" }])).toEqual(["vip", "perlu-agen"]);
  });
});
