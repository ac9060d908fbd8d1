import { describe, expect, it } from "vitest";
import { deviceNotice, messageNotice, notifyAllowed } from "./notifications.js";

describe("notifyAllowed", () => {
  const on = (scope) => ({ notify: true, scope });
  it.each([
    ["notifications off", { notify: false, scope: "all" }, null, false],
    ["scope all, a colleague's chat", on("all"), { assignee_id: 3 }, true],
    ["scope mine, a chat not loaded", on("mine"), null, true],
    ["scope mine, an unassigned chat", on("mine"), { assignee_id: "" }, true],
    ["scope mine, the user's chat (id as text)", on("mine"), { assignee_id: "7" }, true],
    [
      "scope mine, a chat handed to the user",
      on("mine"),
      { assignee_id: 3, transfer_to: "7" },
      true,
    ],
    ["scope mine, a colleague's chat", on("mine"), { assignee_id: 3 }, false],
  ])("%s: %s", (_, prefs, chat, allowed) => {
    expect(notifyAllowed(prefs, chat, 7)).toBe(allowed);
  });
});

describe("messageNotice", () => {
  const message = (text) => ({ chat_jid: "6281234@s.whatsapp.net", text });
  it.each([
    ["the first unread", { name: "Bu Sri", unread_count: 1 }, "", "halo", "Bu Sri", "halo"],
    [
      "the second unread",
      { name: "Bu Sri", unread_count: 2 },
      "",
      "halo",
      "Bu Sri",
      "2 pesan baru · halo",
    ],
    ["a chat not loaded", null, "", "halo", "+6281234", "halo"],
    ["the frame's name first", { name: "Sri" }, "Ibu Sri", "halo", "Ibu Sri", "halo"],
    ["a nameless chat", { name: "", unread_count: 0 }, "", "halo", "+6281234", "halo"],
    ["an image with a caption", null, "", "[image] nota", "+6281234", "nota"],
    ["an image without caption", null, "", "[image]", "+6281234", "Pesan baru"],
  ])("%s", (_, chat, frameName, text, title, body) => {
    const withJid = chat && { chat_jid: "6281234@s.whatsapp.net", ...chat };
    expect(messageNotice({ message: message(text), chatName: frameName, chat: withJid })).toEqual({
      title,
      body,
    });
  });
});

describe("deviceNotice", () => {
  const device = { jid: "62811@s.whatsapp.net", name: "", push_name: "Gudang" };
  it.each([
    ["logged_out", "Keluar dari WhatsApp, perlu pairing ulang"],
    ["stream_replaced", "Dipakai di tempat lain"],
    ["banned", "Diblokir WhatsApp"],
  ])("a number lost for %s says so", (reason, body) => {
    expect(deviceNotice({ device_jid: device.jid, reason }, device)).toEqual({
      title: "Nomor Gudang terputus",
      body,
    });
  });

  it("names an unknown number by its phone and stays quiet for passing drops", () => {
    expect(deviceNotice({ device_jid: "62899@s.whatsapp.net", reason: "banned" }, null).title).toBe(
      "Nomor +62899 terputus",
    );
    expect(deviceNotice({ device_jid: device.jid, reason: "network" }, device)).toBeNull();
  });
});
