import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

afterEach(removeFakeHost);

async function startFanout() {
  const host = installFakeHost();
  const notif = await import("./notif.js");
  const got = { notification: vi.fn(), team: vi.fn(), memberships: vi.fn() };
  for (const [channel, fn] of Object.entries(got)) notif.subscribeNotif(channel, fn);
  notif.startNotifFanout();
  notif.startNotifFanout();
  return { host, notif, got };
}

const TEAM = { id: 5, organization_id: 1, sender_id: 9, body: "rapat jam 3" };
const PLAIN = { id: 11, title: "Tiket diperbarui", data: { i18n: "ticket.status-changed" } };

describe("notification fan-out", () => {
  it.each([
    ["team.message", { event: "team.message", message: TEAM }, "team", [TEAM]],
    ["memberships.changed", { event: "memberships.changed", org: 1 }, "memberships", []],
    ["no event", PLAIN, "notification", [PLAIN]],
    ["an empty event", { ...PLAIN, event: "" }, "notification", [{ ...PLAIN, event: "" }]],
    ["an unknown event", { event: "device.updated", device: {} }, null, null],
  ])("routes %s, once, to its channel only", async (_, payload, channel, args) => {
    const { host, got } = await startFanout();
    host.emit("notif", payload);
    for (const [name, fn] of Object.entries(got)) {
      if (name === channel) expect(fn.mock.calls).toEqual([args]);
      else expect(fn).not.toHaveBeenCalled();
    }
  });

  it("stops calling a subscriber once removed, and keeps going past one that throws", async () => {
    const { host, notif, got } = await startFanout();
    vi.spyOn(console, "error").mockImplementation(() => {});
    const later = vi.fn();
    notif.subscribeNotif("notification", () => {
      throw new Error("rusak");
    });
    const off = notif.subscribeNotif("notification", later);

    host.emit("notif", PLAIN);
    off();
    host.emit("notif", PLAIN);

    expect(later).toHaveBeenCalledTimes(1);
    expect(got.notification).toHaveBeenCalledTimes(2);
  });

  it("refuses an unknown channel", async () => {
    const { notif } = await startFanout();
    expect(() => notif.subscribeNotif("teams", () => {})).toThrow(/teams/);
  });
});
