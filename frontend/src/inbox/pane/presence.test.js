import { describe, expect, it } from "vitest";
import { colleaguesLine, sameUser, statusLine } from "./presence.js";

const NOW = new Date("2025-03-12T05:00:00Z"); // 12:00 in Jakarta
const JID = "628111@s.whatsapp.net";
const idle = { online: false, lastSeen: "", typing: false };

describe("statusLine", () => {
  it.each([
    ["a group", { group: true, presence: { ...idle, online: true } }, "Grup", false],
    [
      "typing beats online",
      { presence: { ...idle, typing: true, online: true } },
      "sedang mengetik…",
      true,
    ],
    ["online", { presence: { ...idle, online: true } }, "online", true],
    [
      "online while the app is offline",
      { presence: { ...idle, online: true }, offline: true },
      "+628111",
      false,
    ],
    [
      "typing while the app is offline",
      { presence: { ...idle, typing: true, lastSeen: "2025-03-12T02:05:00Z" }, offline: true },
      "terakhir dilihat 09.05",
      false,
    ],
    [
      "last seen today",
      { presence: { ...idle, lastSeen: "2025-03-12T02:05:00Z" } },
      "terakhir dilihat 09.05",
      false,
    ],
    [
      "last seen yesterday",
      { presence: { ...idle, lastSeen: "2025-03-11T02:05:00Z" } },
      "terakhir dilihat kemarin 09.05",
      false,
    ],
    ["nothing known", { presence: idle }, "+628111", false],
  ])("%s", (_, input, text, live) => {
    expect(statusLine({ group: false, chatJid: JID, now: NOW, ...input })).toEqual({ text, live });
  });
});

describe("sameUser", () => {
  it.each([
    ["628111:3@s.whatsapp.net", JID, true],
    ["628111@lid", JID, true],
    ["628112@s.whatsapp.net", JID, false],
    ["", "", false],
  ])("%s and %s: %s", (a, b, same) => expect(sameUser(a, b)).toBe(same));
});

describe("colleaguesLine", () => {
  it.each([
    [[], ""],
    [[{ name: "Ana" }, { name: "Budi" }], "👁 Ana, Budi sedang melihat"],
    [[{ name: "Ana" }, { name: "Budi", typing: true }], "✎ Budi sedang mengetik…"],
  ])("%j", (viewers, line) => expect(colleaguesLine(viewers)).toBe(line));
});
