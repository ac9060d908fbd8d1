import { describe, expect, it } from "vitest";
import { routeFrame } from "./frameRouting.js";

const HERE = "62811@s.whatsapp.net";
const OTHER = "62899@s.whatsapp.net";

describe("routeFrame", () => {
  const frames = {
    message: (device) => ({
      kind: "message",
      message: { device_jid: device, chat_jid: "c" },
      chat_name: "Bu Sri",
    }),
    receipt: (device) => ({ kind: "receipt", receipt: { device_jid: device, message_ids: [] } }),
    chat: (device) => ({ kind: "chat", chat: { device_jid: device, chat_jid: "c" } }),
    note: (device) => ({ kind: "note", note: { device_jid: device, id: 1 }, deleted: true }),
    viewer: (device) => ({ kind: "viewer", viewer: { device_jid: device, user_id: 3 } }),
    presence: (device) => ({ kind: "presence", presence: { device_jid: device, jid: "c" } }),
    typing: (device) => ({ kind: "typing", typing: { device_jid: device, chat_jid: "c" } }),
    device: (device) => ({ kind: "device", device: { device_jid: device, connected: false } }),
  };

  it.each([
    ["message", true, false],
    ["receipt", true, false],
    ["chat", true, false],
    ["note", true, false],
    ["viewer", true, false],
    ["presence", true, false],
    ["typing", true, false],
    ["device", true, true],
  ])(
    "a %s frame reaches the workspace for this number: %s, for another: %s",
    (kind, here, other) => {
      const routed = routeFrame(frames[kind](HERE), HERE);
      expect(routed?.kind ?? null).toBe(here ? kind : null);
      expect(routed?.record).toEqual(frames[kind](HERE)[kind]);
      expect(routeFrame(frames[kind](OTHER), HERE)?.kind ?? null).toBe(other ? kind : null);
    },
  );

  it("carries the chat name of a message and the deletion of a note", () => {
    expect(routeFrame(frames.message(HERE), HERE)).toMatchObject({ chatName: "Bu Sri" });
    expect(routeFrame(frames.note(HERE), HERE)).toMatchObject({ deleted: true });
  });

  it.each([
    ["an unknown kind", { kind: "story", story: { device_jid: HERE } }, HERE],
    ["a kind without its record", { kind: "message" }, HERE],
    ["no frame at all", null, HERE],
    ["a message while no number is chosen", { kind: "message", message: { device_jid: "" } }, ""],
  ])("ignores %s", (_, frame, device) => {
    expect(routeFrame(frame, device)).toBeNull();
  });
});
