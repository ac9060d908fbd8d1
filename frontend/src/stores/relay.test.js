import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

afterEach(removeFakeHost);

const STATE = { enabled: true, online: false, id: "a1b2c3d4e5f6", label: "Kasir depan", extra: 1 };

describe("relay store", () => {
  it("fills the store once from RelayState and follows the relay event", async () => {
    const host = installFakeHost({ RelayState: () => STATE });
    const { relayStore, startRelayWatch } = await import("./relay.js");
    await Promise.all([startRelayWatch(), startRelayWatch()]);
    expect({ ...relayStore }).toEqual({
      enabled: true,
      online: false,
      id: "a1b2c3d4e5f6",
      label: "Kasir depan",
    });
    expect(host.methodsCalled()).toEqual(["RelayState"]);

    host.emit("relay", true);
    expect(relayStore.online).toBe(true);
    host.emit("relay", false);
    expect(relayStore.online).toBe(false);
  });

  it("stays quiet when the state cannot be read", async () => {
    const host = installFakeHost({
      RelayState: () => {
        throw "host sibuk";
      },
    });
    const { relayStore, startRelayWatch } = await import("./relay.js");
    await startRelayWatch();
    expect(relayStore.enabled).toBe(false);
    host.emit("relay", true);
    expect(relayStore.online).toBe(true);
  });

  it("setRelayEnabled copies the host's answer, or rejects with its text leaving the store", async () => {
    let fail = false;
    const host = installFakeHost({
      SetRelay: (on) => {
        if (fail) throw "gagal menyalakan relay";
        return { ...STATE, enabled: on, online: on };
      },
    });
    const { relayStore, setRelayEnabled } = await import("./relay.js");
    await setRelayEnabled(true);
    expect(relayStore).toMatchObject({ enabled: true, online: true, label: "Kasir depan" });

    fail = true;
    await expect(setRelayEnabled(false)).rejects.toThrow("gagal menyalakan relay");
    expect(relayStore.enabled).toBe(true);
    expect(host.calls.map((c) => c.args)).toEqual([[true], [false]]);
  });
});
