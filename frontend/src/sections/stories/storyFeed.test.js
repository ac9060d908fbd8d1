import { describe, expect, it } from "vitest";
import {
  groupStories,
  nextPosition,
  prevPosition,
  relativeTime,
  reselect,
  startIndex,
  storyBackground,
  storyInitials,
  typedIntoField,
} from "./storyFeed.js";

const story = (id, sender_phone, sender_name = "") => ({
  id,
  sender_phone,
  sender_name,
  posted_at: id,
});
// Newest first, as the service answers.
const ANSWER = [
  story("s3", "62811", "Bu Sri"),
  story("h1", "", "Kak Nadia"),
  story("j1", "62856", "Pak Joko"),
  story("s2", "62811", "Sri Lama"),
  story("x1", "", ""),
];

describe("story groups", () => {
  it("groups by phone, else name, else id; names from the newest; plays oldest first", () => {
    const groups = groupStories(ANSWER);
    expect(groups.map((g) => [g.key, g.name, g.latest, g.items.map((s) => s.id)])).toEqual([
      ["62811", "Bu Sri", "s3", ["s2", "s3"]],
      ["Kak Nadia", "Kak Nadia", "h1", ["h1"]],
      ["62856", "Pak Joko", "j1", ["j1"]],
      ["x1", "", "x1", ["x1"]],
    ]);
  });

  it.each([
    [30, "1 m"],
    [59 * 60, "59 m"],
    [90 * 60, "2 j"],
    [150 * 60, "3 j"],
  ])("%i seconds ago reads %s", (seconds, text) => {
    const now = Date.parse("2025-03-01T12:00:00Z");
    expect(relativeTime(new Date(now - seconds * 1000).toISOString(), now)).toBe(text);
  });

  it.each([
    ["siti nur aisyah", "", "SN"],
    ["", "62811", "6"],
    ["", "", "?"],
  ])("initials of %j / %j are %s", (name, phone, text) => {
    expect(storyInitials(name, phone)).toBe(text);
  });
});

describe("playing", () => {
  const groups = groupStories(ANSWER);

  it("starts at the first unseen story, or the first when all are seen", () => {
    expect(startIndex(groups[0], new Set(["s2"]))).toBe(1);
    expect(startIndex(groups[0], new Set(["s2", "s3"]))).toBe(0);
  });

  it("moves across groups and stops at both ends", () => {
    expect(nextPosition(groups, { g: 0, i: 0 })).toEqual({ g: 0, i: 1 });
    expect(nextPosition(groups, { g: 0, i: 1 })).toEqual({ g: 1, i: 0 });
    expect(nextPosition(groups, { g: 3, i: 0 })).toBeNull();
    expect(prevPosition(groups, { g: 1, i: 0 })).toEqual({ g: 0, i: 1 });
    expect(prevPosition(groups, { g: 0, i: 0 })).toBeNull();
  });

  it("keeps the shown story by id when stories are added or run out", () => {
    const shown = { key: "62811", id: "s3", index: 1 };
    // Sri posts again: her group grows in front of nothing, s3 stays shown.
    const added = groupStories([story("s4", "62811", "Bu Sri"), ...ANSWER]);
    expect(reselect(added, shown)).toEqual({ key: "62811", id: "s3", index: 1 });
    // Her older story runs out: s3 moves to index 0 and stays shown.
    const expired = groupStories(ANSWER.filter((s) => s.id !== "s2"));
    expect(reselect(expired, shown)).toEqual({ key: "62811", id: "s3", index: 0 });
    // The shown story itself ran out: the group's story at the same place, else its last.
    expect(reselect(groupStories(ANSWER.filter((s) => s.id !== "s3")), shown)).toEqual({
      key: "62811",
      id: "s2",
      index: 0,
    });
    expect(reselect(groupStories(ANSWER.slice(1, 3)), shown)).toBeNull();
  });

  it("knows keys typed into fields", () => {
    expect(typedIntoField({ tagName: "TEXTAREA" })).toBe(true);
    expect(typedIntoField({ tagName: "div", isContentEditable: true })).toBe(true);
    expect(typedIntoField({ tagName: "BUTTON" })).toBe(false);
    expect(typedIntoField(null)).toBe(false);
  });
});

describe("storyBackground", () => {
  it.each([
    ["a dark colour, kept", "#1f2937", "#1f2937"],
    ["the default teal (4.1:1), darkened to 4.5:1", "", "#118578"],
    ["a short form", "#fc0", "#8c7000"],
    ["white, darkened to a grey", "#ffffff", "#737373"],
    ["a colour name, kept", "rebeccapurple", "rebeccapurple"],
  ])("%s", (_, colour, expected) => {
    expect(storyBackground(colour)).toBe(expected);
  });
});
