import { describe, expect, it } from "vitest";
import { foldDays, indexOfMessage } from "./threadWindow.js";

const day = (label) => ({ key: `day-${label}`, kind: "day", label });
const msg = (id) => ({ key: `m-${id}`, kind: "message", message: { id, message_id: `w${id}` } });
const note = (id) => ({ key: `n-${id}`, kind: "note", note: { id } });
const shape = ({ items, firstDay, size }) => ({
  firstDay,
  size,
  items: items.map((i) => [i.key, i.pos, i.dayAfter]),
});

describe("foldDays", () => {
  it.each([
    ["nothing", [], { firstDay: "", size: 0, items: [] }],
    [
      "one day: its label goes above the list",
      [day("Kemarin"), msg(1), note(2)],
      {
        firstDay: "Kemarin",
        size: 2,
        items: [
          ["m-1", 1, ""],
          ["n-2", 2, ""],
        ],
      },
    ],
    [
      "a later day is drawn below the item before it",
      [day("Kemarin"), msg(1), day("Hari ini"), msg(2), msg(3)],
      {
        firstDay: "Kemarin",
        size: 3,
        items: [
          ["m-1", 1, "Hari ini"],
          ["m-2", 2, ""],
          ["m-3", 3, ""],
        ],
      },
    ],
  ])("%s", (_, timeline, expected) => {
    expect(shape(foldDays(timeline))).toEqual(expected);
  });

  it("leaves the items already drawn as they were when older ones of the same day come", () => {
    const newer = foldDays([day("Hari ini"), msg(3), msg(4)]);
    const both = foldDays([day("Hari ini"), msg(1), msg(2), msg(3), msg(4)]);
    expect(both.items.slice(2).map((i) => [i.key, i.dayAfter])).toEqual(
      newer.items.map((i) => [i.key, i.dayAfter]),
    );
    expect(both.firstDay).toBe(newer.firstDay);
  });
});

describe("indexOfMessage", () => {
  it.each([
    ["w2", 2],
    ["w9", -1],
    ["", -1],
  ])("%j is at %i", (id, index) => {
    expect(indexOfMessage(foldDays([msg(1), note(1), msg(2)]).items, id)).toBe(index);
  });
});
