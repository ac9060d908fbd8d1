import { describe, expect, it } from "vitest";
import { entryName, newChatEntries, pickedChat, typedNumber } from "./typedNumber.js";

describe("typedNumber", () => {
  it.each([
    ["0812 3456 7890", "6281234567890"],
    ["+62 812-3456-7890", "6281234567890"],
    ["(0812) 345 678", "62812345678"],
    ["0812345", "62812345"],
    ["8123456", ""],
    ["12345678", "12345678"],
    ["1234567890123456", ""],
    ["0812 ABC 789", ""],
    ["budi 0812345678", ""],
    ["", ""],
    ["  ", ""],
  ])("%j → %j", (query, digits) => {
    expect(typedNumber(query)).toBe(digits);
  });
});

describe("newChatEntries", () => {
  const BOOK = [{ jid: "62811@s.whatsapp.net", name: "Bu Sri", phone: "62811" }];

  it("puts the typed number above the phone book's matches", () => {
    expect(newChatEntries("0812 3456 7890", BOOK)).toEqual([
      { jid: "6281234567890@s.whatsapp.net", name: "", phone: "6281234567890", typed: true },
      BOOK[0],
    ]);
  });

  it("lists only the phone book for a name", () => {
    expect(newChatEntries("sri", BOOK)).toEqual(BOOK);
    expect(newChatEntries("sri", null)).toEqual([]);
  });
});

describe("names", () => {
  it.each([
    [{ name: "Sri", push_name: "S", business_name: "B", phone: "62" }, "Sri", "Sri"],
    [{ name: "", push_name: "S", business_name: "B", phone: "62" }, "S", "S"],
    [{ name: "", push_name: "", business_name: "Toko B", phone: "62" }, "Toko B", "Toko B"],
    [{ name: "", push_name: "", business_name: "", phone: "62811" }, "+62811", ""],
    [{ typed: true, name: "", phone: "62811" }, "+62811", ""],
  ])("%j is shown as %j and picked with the name %j", (entry, shown, picked) => {
    expect(entryName(entry)).toBe(shown);
    expect(pickedChat({ jid: "j", ...entry })).toEqual({ chat_jid: "j", name: picked });
  });
});
