import { describe, expect, it } from "vitest";
import { quoteSummary, senderLine, textParts } from "./render.js";

describe("textParts", () => {
  it.each([
    ["plain text", "halo", [], [["halo", false]]],
    ["a media tag is dropped", "[image] lihat ini", [], [["lihat ini", false]]],
    ["a media tag alone leaves nothing", "[video]", [], []],
    [
      "mentions in bold, longest first, matched literally",
      "@Budi dan @Budi Santoso (a+b)",
      ["@Budi", "@Budi Santoso", "(a+b)"],
      [
        ["@Budi", true],
        [" dan ", false],
        ["@Budi Santoso", true],
        [" ", false],
        ["(a+b)", true],
      ],
    ],
  ])("%s", (_, text, mentions, parts) => {
    expect(textParts(text, mentions).map((p) => [p.text, p.mention])).toEqual(parts);
  });

  it("shows a mention the user picked by name by that name in the service's copy", () => {
    const parts = textParts("@6281382284101 cek", ["@6281382284101"], {
      "@6281382284101": "@Yoga Pratama",
      "@62899": "@Lain",
    });
    expect(parts.map((p) => [p.text, p.mention])).toEqual([
      ["@Yoga Pratama", true],
      [" cek", false],
    ]);
  });

  it("links web addresses between mentions, never inside one", () => {
    const parts = textParts("@Budi https://toko.id/a cek javascript:x", [
      "@Budi",
      "@Budi https://x.id",
    ]);
    expect(parts.map((p) => [p.text, p.mention, p.href ?? null])).toEqual([
      ["@Budi", true, null],
      [" ", false, null],
      ["https://toko.id/a", false, "https://toko.id/a"],
      [" cek javascript:x", false, null],
    ]);
  });
});

describe("senderLine", () => {
  it.each([
    ["own", { from_me: true, sent_by_name: "Sari" }, true, "Sari"],
    ["incoming one-to-one", { from_me: false, sender_name: "Ana" }, false, null],
    [
      "group member by name",
      { from_me: false, sender_name: "Ana", sender_jid: "62811@s.whatsapp.net" },
      true,
      "Ana",
    ],
    [
      "group member by phone",
      { from_me: false, sender_jid: "62811@s.whatsapp.net" },
      true,
      "+62811",
    ],
    [
      "group member without either",
      { from_me: false, sender_jid: "abc@lid" },
      true,
      "Anggota grup",
    ],
  ])("%s", (_, message, group, text) => {
    expect(senderLine(message, group)?.text ?? null).toBe(text);
  });
});

describe("quoteSummary", () => {
  it.each([
    [
      { from_me: true, text: "ok" },
      { who: "Kamu", text: "ok", thumb: "" },
    ],
    [
      { from_me: false, text: "[image]", media_type: "image", media_url: "/api/m/1" },
      { who: "Ana", text: "Media", thumb: "/api/m/1" },
    ],
    [
      {
        from_me: false,
        text: "[document] nota.pdf",
        media_type: "document",
        media_url: "/api/m/2",
      },
      { who: "Ana", text: "nota.pdf", thumb: "" },
    ],
  ])("%j", (quoted, summary) => expect(quoteSummary(quoted, "Ana")).toEqual(summary));
});
