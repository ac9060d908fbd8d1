import { describe, expect, it } from "vitest";
import { actionName } from "./actions.js";
import { sentBadge, sentBy, sentTarget, statusTone, verifyDevice } from "./history.js";

describe("sent history rows", () => {
  it.each([
    [{ sent_via: "", sent_by_name: "Rina" }, ""],
    [{ sent_via: "dashboard", sent_by_name: "Rina" }, "Rina"],
    [{ sent_via: "dashboard", sent_by_name: "" }, "Mantan anggota"],
    [{ sent_via: "broadcast", sent_by_name: "Rina" }, "Rina · Broadcast"],
    [{ sent_via: "flow", sent_by_name: "" }, "Flow bot"],
    [{ sent_via: "zapier", sent_by_name: "Integrasi" }, "Integrasi"],
  ])("names the sender of %j as %j", (row, text) => {
    expect(sentBy(row)).toBe(text);
  });

  it.each([
    ["120363041122334455@g.us", "Grup"],
    ["6281311220003:12@s.whatsapp.net", "+6281311220003"],
    ["6281311220001@s.whatsapp.net", "+6281311220001"],
  ])("shows the target %s as %s", (chat_jid, text) => {
    expect(sentTarget({ chat_jid })).toBe(text);
  });

  it("marks read messages in blue and unknown states as they are", () => {
    expect([sentBadge("read"), sentBadge("delivered"), sentBadge("failed")]).toEqual([
      { text: "✓✓ Dibaca", tone: "blue" },
      { text: "✓✓ Diterima", tone: "gray" },
      { text: "failed", tone: "gray" },
    ]);
  });
});

describe("verification and activity rows", () => {
  it("names a known number, else shows its digits without a device suffix", () => {
    const devices = [{ jid: "6281@s.whatsapp.net", name: "", push_name: "Toko" }];
    expect(verifyDevice({ device_jid: "6281@s.whatsapp.net" }, devices)).toBe("Toko");
    expect(verifyDevice({ device_jid: "6299:3@s.whatsapp.net" }, devices)).toBe("6299");
  });

  it.each([
    ["message.sent", "Mengirim pesan"],
    ["message.sent ", "message.sent "],
    ["message sent", "message sent"],
    ["toString", "toString"],
    ["custom.thing", "custom.thing"],
  ])("shows the action %j as %j", (key, text) => {
    expect(actionName(key)).toBe(text);
  });

  it.each([
    [200, "green"],
    [399, "green"],
    [404, "amber"],
    [500, "red"],
  ])("colours status %i %s", (code, tone) => {
    expect(statusTone(code)).toBe(tone);
  });
});
