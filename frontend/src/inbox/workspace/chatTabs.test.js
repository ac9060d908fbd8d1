import { describe, expect, it } from "vitest";
import { CHAT_PAGE_SIZE, chatFilter, chatFits, chatTabs, pageHasMore } from "./chatTabs.js";

describe("chatFilter", () => {
  it.each([
    ["open", { status: "open", assignee: "", unanswered: false }],
    ["mine", { status: "open", assignee: "me", unanswered: false }],
    ["queue", { status: "open", assignee: "none", unanswered: false }],
    ["unanswered", { status: "open", assignee: "", unanswered: true }],
    ["resolved", { status: "resolved", assignee: "", unanswered: false }],
  ])("asks the %s tab's chats", (tab, expected) => {
    expect(chatFilter({ deviceJid: "62811@s.whatsapp.net", tab, offset: 200 })).toEqual({
      device_jid: "62811@s.whatsapp.net",
      label: "",
      sort: "",
      offset: 200,
      ...expected,
    });
  });

  it("carries the label filter and the oldest-first order", () => {
    const filter = chatFilter({ deviceJid: "d", tab: "open", label: "vip", oldestFirst: true });
    expect(filter).toMatchObject({ label: "vip", sort: "oldest", offset: 0 });
  });

  it("lists the tabs in order with their labels", () => {
    expect(chatTabs.map((t) => t.label)).toEqual([
      "Semua",
      "Saya",
      "Antrean",
      "Belum dibalas",
      "Selesai",
    ]);
  });
});

describe("pageHasMore", () => {
  it.each([
    [CHAT_PAGE_SIZE, true],
    [CHAT_PAGE_SIZE - 1, false],
    [0, false],
  ])("a page of %i chats means more: %s", (n, more) => {
    expect(pageHasMore(Array.from({ length: n }, (_, i) => ({ chat_jid: String(i) })))).toBe(more);
  });
});

describe("chatFits", () => {
  const chat = (fields) => ({ status: "open", labels: [], assignee_id: "", ...fields });
  // The user is id 7; the service may send ids as text.
  it.each([
    ["an open chat on Semua", chat({}), "open", "", true],
    ["a resolved chat on Semua", chat({ status: "resolved" }), "open", "", false],
    ["a resolved chat on Belum dibalas", chat({ status: "resolved" }), "unanswered", "", false],
    ["a resolved chat on Selesai", chat({ status: "resolved" }), "resolved", "", true],
    ["an open chat on Selesai", chat({}), "resolved", "", false],
    ["a chat assigned to the user (as text) on Saya", chat({ assignee_id: "7" }), "mine", "", true],
    [
      "a chat being handed to the user on Saya",
      chat({ assignee_id: 3, transfer_to: 7 }),
      "mine",
      "",
      true,
    ],
    ["a colleague's chat on Saya", chat({ assignee_id: 3 }), "mine", "", false],
    ["an unassigned chat on Saya", chat({}), "mine", "", false],
    ["an unassigned chat on Antrean", chat({}), "queue", "", true],
    ["an assigned chat on Antrean", chat({ assignee_id: 3 }), "queue", "", false],
    ["a chat with the filter label", chat({ labels: ["vip", "baru"] }), "open", "vip", true],
    ["a chat without the filter label", chat({ labels: ["baru"] }), "open", "vip", false],
    ["a chat without labels under a filter", chat({ labels: undefined }), "open", "vip", false],
  ])("%s: %s", (_, record, tab, label, fits) => {
    expect(chatFits(record, { tab, label, userId: 7 })).toBe(fits);
  });
});
