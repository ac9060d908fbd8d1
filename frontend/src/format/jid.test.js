import { describe, expect, it } from "vitest";
import { hexChannels, whiteContrast } from "./contrast.js";
import { AVATAR_COLORS, avatarColor, chatName, initials, isGroupJid, phoneFromJid } from "./jid.js";

describe("phoneFromJid", () => {
  it.each([
    ["a user address", "6281234567890@s.whatsapp.net", "+6281234567890"],
    ["an address with a device suffix", "6281234567890:12@s.whatsapp.net", "+6281234567890"],
    ["a group address with a dash", "6281234567890-1612345678@g.us", "6281234567890-1612345678"],
    ["a name-like user part", "status@broadcast", "status"],
    ["nothing", undefined, ""],
  ])("of %s", (_, jid, expected) => {
    expect(phoneFromJid(jid)).toBe(expected);
  });
});

it("isGroupJid and chatName tell groups and unnamed chats apart", () => {
  expect(isGroupJid("120363@g.us")).toBe(true);
  expect(isGroupJid("62812@s.whatsapp.net")).toBe(false);
  expect(chatName({ name: "", chat_jid: "62812@s.whatsapp.net" })).toBe("+62812");
  expect(chatName({ name: "Bu Sri", chat_jid: "62812@s.whatsapp.net" })).toBe("Bu Sri");
});

describe("initials", () => {
  it.each([
    ["a phone number", "+62 812 3456", ""],
    ["a single lower-case word", "sari", "S"],
    ["three words", "Dewi  Ayu Lestari", "DA"],
    ["surrounding blanks", "  budi santoso ", "BS"],
    ["another script", "ąb ždan", "ĄŽ"],
    ["an emoji name with a letter", "😀 toko", "😀T"],
    ["digits then letters after a plus", "+62 Toko", "6T"],
    ["a word in brackets", "Hartini (Reseller Solo)", "HR"],
    ["quotes and a lone dash", '"Bu" - Sri', "BS"],
  ])("of %s", (_, name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});

describe("avatarColor", () => {
  it.each([
    ["the worked example", "ab", "#2563eb"],
    ["an empty key", "", "#047857"],
    // This JID's hash wraps past 32 bits to a negative number; its absolute value picks.
    ["a JID whose hash wraps negative", "6285711223344@s.whatsapp.net", "#7c3aed"],
  ])("of %s", (_, key, expected) => {
    expect(avatarColor(key)).toBe(expected);
  });

  it("takes white initials at 4.5:1 or more on every colour", () => {
    for (const colour of AVATAR_COLORS) {
      expect(whiteContrast(hexChannels(colour)), colour).toBeGreaterThanOrEqual(4.5);
    }
  });

  it("is the same for the same key and spreads over the palette", () => {
    const keys = Array.from({ length: 64 }, (_, i) => `628${i}@s.whatsapp.net`);
    expect(new Set(keys.map((k) => avatarColor(k))).size).toBeGreaterThan(4);
    expect(avatarColor(keys[3])).toBe(avatarColor(keys[3]));
  });
});
