import { afterEach, describe, expect, it } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

const ME = "a1b2c3d4e5f60718";
const pc = (id, label = `PC ${id}`) => ({ id, label });
const MANAGER = { id: 1, name: "Toko", is_owner: false, permissions: ["org.device.manage"] };
const AGENT = { id: 1, name: "Toko", is_owner: false, permissions: ["org.chat.read"] };

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
  document.body.innerHTML = "";
});

// The dialog over a simulated device list that PATCH changes, as the service would.
async function open({ org = MANAGER, relay = {}, devices, patch } = {}) {
  const list = devices ?? [
    {
      jid: "6281234567890@s.whatsapp.net",
      name: "CS Toko",
      connected: true,
      relays: [pc("x", "Laptop Gudang")],
      relay_active: "x",
    },
  ];
  const host = installFakeHost({
    SetRelay: (on) => ({ enabled: on, online: false, id: ME, label: "Kasir" }),
    Call: async (method, path, query, body) => {
      if (method === "GET") return { data: structuredClone(list) };
      const change = JSON.parse(body);
      await patch?.(change);
      list.find((d) => d.jid === change.device_jid).relays = change.relays;
      return { data: null };
    },
  });
  const core = await import("../core.js");
  core.setOrgs([org], 1);
  Object.assign(core.relayStore, { enabled: true, online: true, id: ME, label: "Kasir", ...relay });
  const { default: RelayDialog } = await import("./RelayDialog.vue");
  wrapper = mount(RelayDialog, { props: { open: true }, attachTo: document.body });
  await flushPromises();
  return { host, core, wrapper, list };
}

const rows = (w) => w.findAll("li.device");
const box = (w, n = 0) => rows(w)[n].get('input[type="checkbox"]');
const line = (w, n = 0) => rows(w)[n].get(".who .small").text();
const patches = (host) =>
  host.calls
    .filter((c) => c.method === "Call" && c.args[0] === "PATCH")
    .map((c) => JSON.parse(c.args[3]));

describe("relay dialog, numbers through this PC", () => {
  it("ticks a number after switching relaying on, appending this PC as a backup", async () => {
    const { host, core, wrapper } = await open({ relay: { enabled: false, online: false } });
    expect(box(wrapper).element.checked).toBe(false);
    expect(rows(wrapper)[0].get(".badge").text()).toBe("Lewat Laptop Gudang");

    await box(wrapper).trigger("click");
    await flushPromises();
    expect(host.methodsCalled()).toEqual(["Call", "SetRelay", "Call", "Call"]);
    expect(patches(host)).toEqual([
      {
        device_jid: "6281234567890@s.whatsapp.net",
        relays: [pc("x", "Laptop Gudang"), pc(ME, "Kasir")],
      },
    ]);
    expect(box(wrapper).element.checked).toBe(true);
    expect(line(wrapper)).toBe("+6281234567890 · cadangan ke-1");
    expect(core.toastList.at(-1)).toMatchObject({
      kind: "ok",
      text: "CS Toko sekarang lewat PC ini.",
    });

    await rows(wrapper)[0]
      .findAll("button")
      .find((b) => b.text() === "Jadikan utama")
      .trigger("click");
    await flushPromises();
    expect(patches(host)[1].relays).toEqual([pc(ME, "Kasir"), pc("x", "Laptop Gudang")]);
    expect(line(wrapper)).toBe("+6281234567890 · PC utama");

    await box(wrapper).trigger("click");
    await flushPromises();
    expect(patches(host)[2].relays).toEqual([pc("x", "Laptop Gudang")]);
    expect(box(wrapper).element.checked).toBe(false);
    expect(host.methodsCalled().filter((m) => m === "SetRelay")).toHaveLength(1);
  });

  it("refuses a sixth PC for one number and sends nothing", async () => {
    const full = ["a", "b", "c", "d", "e"].map((id) => pc(id));
    const { host, core, wrapper } = await open({
      relay: { enabled: false },
      devices: [
        { jid: "628@s.whatsapp.net", name: "", push_name: "", connected: false, relays: full },
      ],
    });
    expect(rows(wrapper)[0].get(".name").text()).toBe("+628");
    await box(wrapper).trigger("click");
    await flushPromises();
    expect(core.toastList.at(-1)).toMatchObject({
      kind: "error",
      text: "Satu nomor paling banyak 5 PC relay.",
    });
    expect(host.methodsCalled()).toEqual(["Call"]);
    expect(box(wrapper).element.checked).toBe(false);
  });

  it("keeps the box as it was when the change fails, and disables it while saving", async () => {
    let fail;
    const { core, wrapper } = await open({
      patch: () => new Promise((_, reject) => (fail = reject)),
    });
    await box(wrapper).trigger("click");
    await flushPromises();
    expect(box(wrapper).attributes("disabled")).toBeDefined();
    expect(box(wrapper).element.checked).toBe(false);

    fail("akses ditolak");
    await flushPromises();
    expect(core.toastList.at(-1)).toMatchObject({ kind: "error", text: "akses ditolak" });
    expect(box(wrapper).element.checked).toBe(false);
    expect(box(wrapper).attributes("disabled")).toBeUndefined();
  });

  it("loads the numbers again when the organisation changes while open", async () => {
    const { host, core } = await open();
    core.setOrgs([MANAGER, { ...MANAGER, id: 2 }], 2);
    await flushPromises();
    expect(host.calls.filter((c) => c.args[0] === "GET").map((c) => c.args[1])).toEqual([
      "/api/wa/devices",
      "/api/wa/devices",
    ]);
  });
});

describe("relay dialog, power and rights", () => {
  const power = (w) => w.get('[role="switch"]');

  it("asks before switching off, and stays on when refused", async () => {
    const { host, core, wrapper } = await open();
    expect(wrapper.get(".power").text()).toContain("Aktif, tersambung ke server · Kasir a1b2c3d4");
    await power(wrapper).trigger("click");
    await flushPromises();
    expect(core.confirmStore).toMatchObject({
      open: true,
      title: "Matikan relay?",
      ok: "Matikan",
      danger: true,
    });
    core.closeConfirm(false);
    await flushPromises();
    expect(host.methodsCalled()).not.toContain("SetRelay");
    expect(power(wrapper).attributes("aria-checked")).toBe("true");

    await power(wrapper).trigger("click");
    await flushPromises();
    core.closeConfirm(true);
    await flushPromises();
    expect(host.calls.find((c) => c.method === "SetRelay").args).toEqual([false]);
    expect(power(wrapper).attributes("aria-checked")).toBe("false");
    expect(wrapper.get(".power").text()).toContain("Mati");

    await power(wrapper).trigger("click");
    await flushPromises();
    expect(core.confirmStore.open).toBe(false);
    expect(host.calls.filter((c) => c.method === "SetRelay").map((c) => c.args)).toEqual([
      [false],
      [true],
    ]);
  });

  it("tells a user without the device right whom to ask, and loads nothing", async () => {
    const { host, wrapper } = await open({ org: AGENT });
    expect(wrapper.get(".hint-box").text()).toContain(
      "Sebutkan PC Kasir (a1b2c3d4) ke admin kamu.",
    );
    expect(rows(wrapper)).toHaveLength(0);
    expect(host.methodsCalled()).toEqual([]);
  });
});
