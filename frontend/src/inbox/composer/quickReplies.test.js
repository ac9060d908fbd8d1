import { describe, expect, it } from "vitest";
import { matchQuickReplies, quickQuery, quickReplyHint } from "./quickReplies.js";

const REPLIES = Array.from({ length: 10 }, (_, i) => ({
  id: i,
  shortcut: i === 0 ? "Ongkir" : `salam${i}`,
  text: `teks ${i}`,
}));

describe("quick replies", () => {
  it.each([
    ["/", 8],
    ["/on", 1],
    ["/ONG", 1],
    ["/salam1", 1],
    ["/zz", 0],
  ])("%j lists %i", (draft, count) => {
    expect(matchQuickReplies(REPLIES, quickQuery(draft))).toHaveLength(count);
  });

  it.each([
    ["/ x", null],
    ["/x y", null],
    ["a/x", null],
    ["", null],
    ["/", ""],
    ["/abc", "abc"],
  ])("draft %j is the query %j", (draft, query) => expect(quickQuery(draft)).toBe(query));

  it("explains an empty list", () => {
    expect(quickReplyHint([])).toBe("Belum ada shortcut. Buat di dashboard web.");
    expect(quickReplyHint(REPLIES)).toBe("Tidak ada shortcut yang cocok");
  });
});
