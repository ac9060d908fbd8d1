import { describe, expect, it } from "vitest";
import { applyChatChange, applyMessage, makeTempChat } from "./chatUpdates.js";

const row = (jid, fields = {}) => ({
  chat_jid: jid,
  status: "open",
  labels: [],
  unread_count: 0,
  assignee_id: "",
  ...fields,
});
const message = (jid, fields = {}) => ({
  chat_jid: jid,
  from_me: false,
  text: "halo",
  sent_at: "2025-03-05T10:00:00Z",
  ...fields,
});

describe("applyMessage", () => {
  it.each([
    // [case, open JID, focused, own message, unread after, markRead, alert]
    ["incoming in the open chat, window focused", "a", true, false, 0, true, false],
    ["incoming in the open chat, window unfocused", "a", false, false, 1, false, true],
    ["incoming in another chat, window focused", "b", true, false, 1, false, true],
    ["own message in another chat", "b", false, true, 0, false, false],
  ])("%s", (_, openJid, focused, fromMe, unread, markRead, alert) => {
    const chats = [row("a"), row("b")];
    const plan = applyMessage({
      chats,
      message: message("a", { from_me: fromMe, text: "[image] foto" }),
      tab: "open",
      openJid,
      focused,
    });
    expect(plan).toMatchObject({ markRead, alert, reload: false, chat: chats[0] });
    expect(chats[0]).toMatchObject({
      unread_count: unread,
      last_text: "[image] foto",
      last_message_at: "2025-03-05T10:00:00Z",
      last_from_me: fromMe,
    });
  });

  it("reopens a resolved chat and takes it off the Selesai tab unless it is open", () => {
    const chats = [row("a", { status: "resolved" }), row("b", { status: "resolved" })];
    applyMessage({ chats, message: message("a"), tab: "resolved", openJid: "b", focused: true });
    expect(chats.map((c) => c.chat_jid)).toEqual(["b"]);
    applyMessage({ chats, message: message("b"), tab: "resolved", openJid: "b", focused: true });
    expect(chats).toEqual([expect.objectContaining({ chat_jid: "b", status: "open" })]);
  });

  it.each([
    ["open", true],
    ["resolved", false],
  ])("a message for a chat not loaded on the %s tab reloads the list: %s", (tab, reload) => {
    const plan = applyMessage({
      chats: [row("a")],
      message: message("new"),
      tab,
      openJid: "a",
      focused: true,
    });
    expect(plan).toMatchObject({ chat: null, reload, alert: true });
  });
});

describe("applyChatChange", () => {
  const view = { tab: "mine", label: "", userId: 7 };

  it("merges a chat that still fits into its row, the same object", () => {
    const chats = [row("a", { assignee_id: 7, name: "Lama" })];
    const before = chats[0];
    const reload = applyChatChange({
      chats,
      chat: { chat_jid: "a", assignee_id: "7", name: "Baru" },
      view,
      openChat: null,
    });
    expect(reload).toBe(false);
    expect(chats[0]).toBe(before);
    expect(before.name).toBe("Baru");
  });

  it("takes a chat that no longer fits off the list", () => {
    const chats = [row("a", { assignee_id: 7 }), row("b", { assignee_id: 7 })];
    applyChatChange({ chats, chat: row("a", { assignee_id: 3 }), view, openChat: chats[1] });
    expect(chats.map((c) => c.chat_jid)).toEqual(["b"]);
  });

  it("keeps the open chat on screen, updated, when it no longer fits", () => {
    const chats = [row("a", { assignee_id: 7 })];
    const open = chats[0];
    applyChatChange({ chats, chat: row("a", { assignee_id: 3 }), view, openChat: open });
    expect(chats).toEqual([open]);
    expect(open.assignee_id).toBe(3);
  });

  it("asks for a reload when a fitting chat is not loaded, and updates an open temporary chat", () => {
    const temp = makeTempChat("d", "new@s", "Bu Sri");
    const chats = [];
    const reload = applyChatChange({
      chats,
      chat: row("new@s", { id: "91", assignee_id: 7 }),
      view,
      openChat: temp,
    });
    expect(reload).toBe(true);
    expect(chats).toEqual([]);
    expect(temp).toMatchObject({ id: "91", name: "Bu Sri", assignee_id: 7 });
  });

  it("neither reloads nor lists a chat that does not fit and is not loaded", () => {
    const chats = [];
    expect(
      applyChatChange({ chats, chat: row("x", { assignee_id: 3 }), view, openChat: null }),
    ).toBe(false);
    expect(chats).toEqual([]);
  });
});

describe("applyMessage with a late message", () => {
  it.each([
    // [case, sent at, applied again after a reload, moves the row]
    ["older than the row's last one", "2025-03-05T09:00:00Z", false, false],
    ["as old, applied again on a reload's answer", "2025-03-05T10:00:00Z", true, false],
    ["as old, first heard", "2025-03-05T10:00:00Z", false, true],
  ])("a message %s", (_, sentAt, again, moves) => {
    const chats = [row("a", { last_text: "baru", last_message_at: "2025-03-05T10:00:00Z" })];
    const plan = applyMessage({
      chats,
      message: message("a", { text: "lama", sent_at: sentAt }),
      tab: "open",
      openJid: "",
      focused: true,
      again,
    });
    expect(chats[0]).toMatchObject(
      moves ? { last_text: "lama", unread_count: 1 } : { last_text: "baru", unread_count: 0 },
    );
    expect(plan.alert).toBe(moves);
  });
});
