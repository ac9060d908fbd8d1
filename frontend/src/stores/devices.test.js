import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

afterEach(removeFakeHost);

describe("the numbers list", () => {
  it("listDevices answers the devices, or an empty list on no data or an error", async () => {
    const answers = [{ data: [{ jid: "628@s.whatsapp.net" }] }, { data: null }, "gagal"];
    const host = installFakeHost({
      Call: () => {
        const next = answers.shift();
        if (typeof next === "string") throw next;
        return next;
      },
    });
    const { listDevices } = await import("./devices.js");
    expect(await listDevices()).toEqual([{ jid: "628@s.whatsapp.net" }]);
    expect(await listDevices()).toEqual([]);
    expect(await listDevices()).toEqual([]);
    expect(host.calls[0].args).toEqual(["GET", "/api/wa/devices", {}, ""]);
  });
});
