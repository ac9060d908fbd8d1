import { describe, expect, it } from "vitest";
import { buildTimeline, insertNote, mergeNotes } from "./timeline.js";

// Tests run in Asia/Jakarta (UTC+7): 16:59Z is still 23:59 of the same local day,
// 17:00Z is already the next one.
const NOW = new Date("2025-03-12T05:00:00Z");
const m = (id, sent_at, extra = {}) => ({ id, message_id: `w${id}`, sent_at, ...extra });
const n = (id, created_at) => ({ id, kind: "note", body: id, created_at });

const shape = (items) =>
  items.map((i) =>
    i.kind === "day" ? `[${i.label}]` : i.kind === "note" ? `n:${i.note.id}` : `m:${i.message.id}`,
  );

describe("buildTimeline", () => {
  const messages = [
    m("1", "2025-03-10T10:00:00Z"),
    m("2", "2025-03-11T16:59:00Z"),
    m("3", "2025-03-11T17:00:00Z"),
  ];

  it.each([
    [
      "places notes before the first message sent after them and the rest last, with day separators",
      [
        n("a", "2025-03-10T09:00:00Z"),
        n("b", "2025-03-11T16:59:00Z"),
        n("c", "2025-03-12T01:00:00Z"),
      ],
      {},
      [
        "[Senin, 10 Maret 2025]",
        "n:a",
        "m:1",
        "[Kemarin]",
        "m:2",
        "n:b",
        "[Hari ini]",
        "m:3",
        "n:c",
      ],
    ],
    [
      "leaves out notes older than the oldest message while older messages exist",
      [n("a", "2025-03-10T09:00:00Z"), n("b", "2025-03-10T11:00:00Z")],
      { hasOlder: true },
      ["[Senin, 10 Maret 2025]", "m:1", "n:b", "[Kemarin]", "m:2", "[Hari ini]", "m:3"],
    ],
    [
      "leaves out notes newer than the newest message around a jump",
      [n("b", "2025-03-10T11:00:00Z"), n("c", "2025-03-12T01:00:00Z")],
      { around: true },
      ["[Senin, 10 Maret 2025]", "m:1", "n:b", "[Kemarin]", "m:2", "[Hari ini]", "m:3"],
    ],
  ])("%s", (_, notes, mode, expected) => {
    expect(shape(buildTimeline(messages, notes, mode, NOW))).toEqual(expected);
  });

  it("measures the has-older cut-off from the oldest settled message, not a pending one", () => {
    const list = [
      m("tmp-1", "2025-03-12T00:00:00Z", { pending: true }),
      m("5", "2025-03-12T02:00:00Z"),
    ];
    const items = buildTimeline(list, [n("a", "2025-03-12T01:00:00Z")], { hasOlder: true }, NOW);
    expect(shape(items)).toEqual(["[Hari ini]", "m:tmp-1", "m:5"]);
  });

  it("shows notes alone when there are no messages", () => {
    expect(shape(buildTimeline([], [n("a", "2025-03-12T01:00:00Z")], {}, NOW))).toEqual([
      "[Hari ini]",
      "n:a",
    ]);
  });

  it("gives every item its own key", () => {
    const items = buildTimeline(messages, [n("a", "2025-03-10T09:00:00Z")], {}, NOW);
    expect(new Set(items.map((i) => i.key)).size).toBe(items.length);
  });
});

describe("notes", () => {
  it("merges an answer with the held notes it lacks, sorted by time", () => {
    const held = [n("x", "2025-03-10T12:00:00Z"), n("a", "2025-03-10T09:00:00Z")];
    const fetched = [n("b", "2025-03-10T11:00:00Z"), n("a", "2025-03-10T09:00:00Z")];
    expect(mergeNotes(held, fetched).map((x) => x.id)).toEqual(["a", "b", "x"]);
  });

  it("inserts a note in time order once", () => {
    const list = [n("a", "2025-03-10T09:00:00Z"), n("c", "2025-03-10T12:00:00Z")];
    expect(insertNote(list, n("b", "2025-03-10T10:00:00Z"))).toBe(true);
    expect(insertNote(list, n("b", "2025-03-10T10:00:00Z"))).toBe(false);
    expect(list.map((x) => x.id)).toEqual(["a", "b", "c"]);
  });
});
