import { describe, expect, it } from "vitest";
import {
  NOT_JSON,
  applyDeviceFrame,
  canPreview,
  hookAddress,
  keptTab,
  previewBody,
  toggleScope,
  visibleTabs,
} from "./connections.js";

const frame = (device_jid, connected, reason) => ({
  kind: "device",
  device: { device_jid, connected, reason },
});

describe("connections rules", () => {
  it("orders scopes as ticked: table order first, a re-ticked id moves to the end", () => {
    let scope = ["wa.send", "wa.read"];
    scope = toggleScope(scope, "wa.send", false);
    expect(scope).toEqual(["wa.read"]);
    scope = toggleScope(scope, "wa.send", true);
    expect(scope).toEqual(["wa.read", "wa.send"]);
    expect(toggleScope(toggleScope(scope, "wa.read", false), "wa.send", false)).toEqual([]);
  });

  it.each([
    // permissions, shown tabs, current → kept
    [["org.chat.read"], ["devices"], "keys", "devices"],
    [["org.api-key.manage"], ["keys", "hooks"], "devices", "keys"],
    [["org.api-key.manage", "org.device.manage"], ["devices", "keys", "hooks"], "hooks", "hooks"],
    [[], [], "devices", ""],
  ])("tabs for %j", (granted, keys, current, kept) => {
    const tabs = visibleTabs((wanted) => wanted.some((p) => granted.includes(p)));
    expect(tabs.map((t) => t.key)).toEqual(keys);
    expect(keptTab(current, tabs)).toBe(kept);
  });

  it("applies device frames: status, remembered reasons, and when to reload", () => {
    const rows = [
      { jid: "a", connected: true },
      { jid: "b", connected: true },
    ];
    const reasons = {};
    const steps = [
      [frame("a", false, "stream_replaced"), false, { a: "stream_replaced" }],
      [frame("b", false, "banned"), true, { a: "stream_replaced", b: "banned" }],
      [frame("a", false, "whatever"), false, { b: "banned" }],
      [frame("b", true, ""), false, {}],
      [frame("a", false, "logged_out"), true, { a: "logged_out" }],
      [frame("new", true, ""), true, { a: "logged_out" }], // a number just paired
      [{ kind: "chat", chat: {} }, false, { a: "logged_out" }],
    ];
    for (const [f, reload, after] of steps) {
      expect(applyDeviceFrame(rows, reasons, f)).toBe(reload);
      expect(reasons).toEqual(after);
    }
    expect(rows.map((r) => r.connected)).toEqual([false, true]);
  });

  it("previews only a complete form, and never sends a sample that is not JSON", () => {
    const form = { phone_path: "billing.phone", template: "Halo" };
    expect(canPreview("  ", form)).toBe(false);
    expect(canPreview("{}", { ...form, template: " " })).toBe(false);
    expect(canPreview("{}", form)).toBe(true);
    expect(previewBody("{number: 1}", form)).toEqual({ error: NOT_JSON });
    expect(previewBody('{"number": 1}', form)).toEqual({
      body: { ...form, payload: { number: 1 } },
    });
  });

  it("builds the hook's address from the service base", () => {
    expect(hookAddress("https://api.pelaso.test/", "hk_1")).toBe(
      "https://api.pelaso.test/api/hooks/hk_1",
    );
  });
});
