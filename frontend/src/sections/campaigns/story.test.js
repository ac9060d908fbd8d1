import { describe, expect, test } from "vitest";
import { cardBadge, clipChars, followUpPrefill, groupStories } from "./story.js";

const NOW = Date.parse("2026-03-10T12:00:00Z");
const ago = (ms) => new Date(NOW - ms).toISOString();
const H = 3_600_000;

describe("story groups and badges", () => {
  test("live, upcoming by time, ended; a story at 24 h has ended", () => {
    const stories = [
      { id: "a", status: "sent", sent_at: ago(24 * H) },
      { id: "b", status: "scheduled", scheduled_at: "2026-03-12T00:00:00Z" },
      { id: "c", status: "sending", scheduled_at: "2026-03-10T11:59:00Z" },
      { id: "d", status: "sent", sent_at: ago(23 * H + 10 * 60_000) },
      { id: "e", status: "failed", scheduled_at: "2026-03-01T00:00:00Z" },
    ];
    expect(groupStories(stories, NOW).map((g) => [g.key, g.stories.map((s) => s.id)])).toEqual([
      ["live", ["d"]],
      ["upcoming", ["c", "b"]],
      ["ended", ["a", "e"]],
    ]);
    expect(groupStories([], NOW)).toEqual([]);
  });

  test.each([
    [{ status: "sent", sent_at: ago(23 * H + 10 * 60_000) }, "Aktif · sisa 1 jam"],
    [{ status: "sent", sent_at: ago(H / 2) }, "Aktif · sisa 24 jam"],
    [{ status: "sent", sent_at: ago(24 * H) }, "Berakhir"],
    [{ status: "sending" }, "Memposting"],
    [{ status: "odd" }, "odd"],
  ])("%o → %s", (story, label) => {
    expect(cardBadge(story, NOW).label).toBe(label);
  });

  test("the follow-up takes only the viewers with a number", () => {
    const prefill = followUpPrefill({ device_jid: "d@s", sent_at: "2026-03-10T02:00:00Z" }, [
      { phone: "62811" },
      { phone: "" },
      { phone: "62812" },
    ]);
    expect(prefill).toMatchObject({
      device_jid: "d@s",
      source: "story",
      recipients: [
        { phone: "62811", name: "" },
        { phone: "62812", name: "" },
      ],
    });
    expect(prefill.name).toMatch(/^Follow-up story \d+ Mar 2026$/);
  });
});

describe("the story text limit", () => {
  // [text, caret, max, kept text, caret after]: what goes beyond the limit is taken from what
  // was just put in before the caret, as a field's own limit does; emoji count once.
  test.each([
    ["abc", 3, 3, "abc", 3],
    ["ab🎉c", 4, 3, "abc", 2],
    ["a🎉🎉b", 5, 3, "a🎉b", 3],
    ["xyz🎉", 5, 3, "xyz", 3],
    ["🎉🎉🎉🎉", 4, 3, "🎉🎉🎉", 2],
    ["abcd", 0, 2, "ab", 0],
  ])("%j with the caret at %i, at most %i", (text, caret, max, kept, at) => {
    expect(clipChars(text, caret, max)).toEqual({ text: kept, caret: at });
  });
});
