import { describe, expect, it } from "vitest";
import {
  convertMentions,
  insertMention,
  matchParticipants,
  mentionQuery,
  mentionTexts,
  phoneHint,
} from "./mentions.js";

describe("mentionQuery", () => {
  it.each([
    ["@", 1, ""],
    ["@Bu", 3, "bu"],
    ["halo @Bu", 8, "bu"],
    ["halo @Budi apa", 10, "budi"],
    // Not after a blank (an e-mail address), past a blank, or with the caret unknown.
    ["mail@Bu", 7, null],
    ["halo @Budi apa", 14, null],
    ["@Bu", -1, null],
    ["@a@b", 4, null],
  ])("%j with the caret at %i gives %j", (text, caret, query) => {
    expect(mentionQuery(text, caret)).toBe(query);
  });
});

describe("matchParticipants", () => {
  const people = Array.from({ length: 10 }, (_, i) => ({
    jid: `62810${i}@s.whatsapp.net`,
    name: i === 3 ? "Budi" : `Anggota ${i}`,
    phone: `62810${i}`,
  }));

  it.each([
    ["", 8],
    ["budi", 1],
    ["628103", 1],
    ["zzz", 0],
  ])("%j matches %i (at most 8)", (query, count) => {
    expect(matchParticipants(people, query)).toHaveLength(count);
  });

  it("shows the phone only when the name does not already", () => {
    expect(phoneHint({ name: "Budi", phone: "62811" })).toBe("+62811");
    expect(phoneHint({ name: "62811", phone: "62811" })).toBe("");
  });
});

describe("insertMention", () => {
  it("replaces the typed query with the name and a blank, caret after it", () => {
    expect(insertMention("halo @bu, apa kabar", 8, "Budi Santoso")).toEqual({
      text: "halo @Budi Santoso , apa kabar",
      caret: 19,
    });
  });
});

describe("convertMentions", () => {
  const budi = { jid: "62811@s.whatsapp.net", name: "Budi", phone: "62811" };
  const budiS = { jid: "62822@s.whatsapp.net", name: "Budi Santoso", phone: "62822" };

  it("converts the longer of two names that begin alike first, each to its own JID", () => {
    const text = "@Budi Santoso dan @Budi, cek ya @Budi";
    expect(convertMentions(text, [budi, budiS])).toEqual({
      text: "@62822 dan @62811, cek ya @62811",
      jids: ["62822@s.whatsapp.net", "62811@s.whatsapp.net"],
    });
    expect(mentionTexts(text, [budi, budiS])).toEqual(["@Budi Santoso", "@Budi"]);
  });

  it("does not mention a picked participant whose name was deleted from the text", () => {
    expect(convertMentions("halo semua", [budi])).toEqual({ text: "halo semua", jids: [] });
    expect(mentionTexts("halo semua", [budi])).toEqual([]);
  });
});
