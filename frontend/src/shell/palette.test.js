import { describe, expect, it } from "vitest";
import { SECTIONS } from "./sections.js";
import { paletteEntries, stepIndex } from "./palette.js";

const ids = (sections, q) => paletteEntries(sections, q).map((e) => e.id);

describe("palette entries", () => {
  it.each([
    ["an empty query", "", SECTIONS.map((s) => `p-${s.key}`)],
    [
      "kon, in table order, then the chat search",
      "kon",
      ["p-stories", "p-contacts", "p-connections", "p-search"],
    ],
    ["any case and blanks around", "  CHAT ", ["p-chat", "p-team", "p-search"]],
    ["nothing matching", "zzz", ["p-search"]],
  ])("for %s", (_, q, expected) => {
    expect(ids(SECTIONS, q)).toEqual(expected);
  });

  it("offers the chat search only while the inbox is visible, with the trimmed query", () => {
    const withoutChat = SECTIONS.filter((s) => s.key !== "chat");
    expect(ids(withoutChat, "zzz")).toEqual([]);
    expect(paletteEntries(SECTIONS, " budi  ").at(-1)).toEqual({
      id: "p-search",
      label: "Cari chat “budi”",
      icon: "search",
      search: "budi",
    });
  });
});

it.each([
  [0, 4, 1, 1],
  [3, 4, 1, 0],
  [0, 4, -1, 3],
  [2, 4, -1, 1],
  [0, 0, 1, 0],
  [0, 0, -1, 0],
])("stepIndex(%i, %i, %i) is %i", (i, n, step, expected) => {
  expect(stepIndex(i, n, step)).toBe(expected);
});
