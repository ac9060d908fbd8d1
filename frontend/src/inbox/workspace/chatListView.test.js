import { describe, expect, it } from "vitest";
import {
  countLabel,
  nearListEnd,
  neighbourIndex,
  unreadTotal,
  visibleChats,
} from "./chatListView.js";

const CHATS = [
  { chat_jid: "a@s", name: "Andi", last_text: "halo", last_message_at: "2025-03-01T08:00:00Z" },
  {
    chat_jid: "b@s",
    name: "Budi",
    last_text: "ongkir?",
    last_message_at: "2025-03-03T08:00:00Z",
  },
  {
    chat_jid: "62812@s",
    name: "",
    last_text: "Kirim ke Bandung",
    last_message_at: "2025-03-02T08:00:00Z",
    pinned_at: "2025-01-01T00:00:00Z",
  },
  { chat_jid: "d@s", name: "Dewi", last_text: "", last_message_at: "2025-03-04T08:00:00Z" },
];
const order = (list) => list.map((c) => c.chat_jid);

describe("visibleChats", () => {
  it("puts pinned chats first, then the newest, or the oldest when asked", () => {
    expect(order(visibleChats(CHATS))).toEqual(["62812@s", "d@s", "b@s", "a@s"]);
    expect(order(visibleChats(CHATS, "", true))).toEqual(["62812@s", "a@s", "b@s", "d@s"]);
  });

  it.each([
    ["budi", ["b@s"]],
    ["BANDUNG", ["62812@s"]],
    ["6281", ["62812@s"]],
    ["  dewi ", ["d@s"]],
    ["zzz", []],
  ])("searching %j finds names, numbers and last texts", (search, expected) => {
    expect(order(visibleChats(CHATS, search))).toEqual(expected);
  });

  it("leaves the loaded list as it was", () => {
    const before = order(CHATS);
    visibleChats(CHATS);
    expect(order(CHATS)).toEqual(before);
  });
});

describe("neighbourIndex", () => {
  const list = [{ chat_jid: "a" }, { chat_jid: "b" }, { chat_jid: "c" }];
  it.each([
    ["b", 1, 2],
    ["b", -1, 0],
    ["c", 1, 2],
    ["a", -1, 0],
    ["", 1, 0],
    ["gone", -1, 0],
  ])("from %j by %i opens index %i", (open, step, expected) => {
    expect(neighbourIndex(list, open, step)).toBe(expected);
  });

  it("has nothing to open in an empty list", () => {
    expect(neighbourIndex([], "", 1)).toBe(-1);
  });
});

describe("counters", () => {
  it("sums unread counts, missing ones as 0", () => {
    expect(
      unreadTotal([{ unread_count: 2 }, {}, { unread_count: 5 }, { unread_count: null }]),
    ).toBe(7);
  });

  it.each([
    [99, "99"],
    [100, "99+"],
  ])("writes %i as %s", (n, text) => expect(countLabel(n)).toBe(text));
});

describe("nearListEnd", () => {
  it.each([
    [199, true],
    [200, true],
    [201, false],
  ])("%i px left below the view loads the next page: %s", (left, near) => {
    expect(nearListEnd({ scrollTop: 1000, clientHeight: 500, scrollHeight: 1500 + left })).toBe(
      near,
    );
  });
});
