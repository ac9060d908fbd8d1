import { afterEach, describe, expect, it } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { reactive } from "vue";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
});

async function open(handlers = {}, prefs = {}, autostart = false) {
  const host = installFakeHost({ Notify: () => null, Quit: () => null, ...handlers });
  const { default: AccountMenu } = await import("./AccountMenu.vue");
  const state = reactive({ notify: true, sound: true, scope: "all", zoom: 1, ...prefs });
  wrapper = mount(AccountMenu, {
    props: {
      prefs: state,
      autostart,
      onSet: (key, value) => (state[key] = value),
    },
  });
  return { host, state };
}
const box = (text) =>
  wrapper
    .findAll("label")
    .find((l) => l.text() === text)
    .get("input");

describe("AccountMenu", () => {
  it("sets a do-not-disturb schedule: on, the hours and the days", async () => {
    const { state } = await open(
      {},
      { quiet: false, quietFrom: "21:00", quietTo: "08:00", quietDays: [1, 2] },
    );
    const from = wrapper.get('input[aria-label="Jangan ganggu dari"]');
    expect(from.attributes("disabled")).toBeDefined();
    await box("Jangan ganggu (tanpa notifikasi dan bunyi)").setValue(true);
    expect(state.quiet).toBe(true);
    expect(from.attributes("disabled")).toBeUndefined();
    await from.setValue("22:30");
    await from.trigger("change");
    expect(state.quietFrom).toBe("22:30");
    await box("Min").setValue(true);
    await box("Sen").setValue(false);
    expect(state.quietDays).toEqual([0, 2]);
  });

  it("with notifications off keeps the scope fixed but the sound free", async () => {
    const { state } = await open({}, { notify: false });
    expect(box("Semua chat").attributes("disabled")).toBeDefined();
    expect(box("Chat saya & antrean saja").attributes("disabled")).toBeDefined();
    expect(wrapper.get(".scope").classes()).toContain("dim");
    await box("Bunyi saat pesan masuk").setValue(false);
    expect(state.sound).toBe(false);

    await box("Tampilkan notifikasi").setValue(true);
    expect(box("Chat saya & antrean saja").attributes("disabled")).toBeUndefined();
    await box("Chat saya & antrean saja").setValue(true);
    expect(state.scope).toBe("mine");
  });

  it.each([
    [() => null, "Terkirim. Kalau tidak muncul, cek pengaturan notifikasi OS."],
    [
      () => {
        throw "notifikasi tidak didukung";
      },
      "Gagal: notifikasi tidak didukung",
    ],
  ])("sends a test notification and tells how it went", async (Notify, line) => {
    const { host } = await open({ Notify });
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Tes notifikasi")
      .trigger("click");
    await flushPromises();
    expect(host.calls.find((c) => c.method === "Notify").args).toEqual([
      "",
      "Pelaso Chat",
      "Notifikasi berfungsi 👍",
    ]);
    expect(wrapper.get(".result").text()).toBe(line);
  });

  it.each([
    ["the new state", { SetAutoStart: (on) => on }, [true]],
    [
      "the state asked again after a failure",
      {
        SetAutoStart: () => {
          throw "registry ditolak";
        },
        AutoStart: () => false,
      },
      [false],
    ],
  ])("shows %s of start with the system", async (_, handlers, emitted) => {
    await open(handlers);
    const input = box("Jalankan saat komputer menyala");
    await input.setValue(true);
    // The box waits for the host's answer.
    expect(input.element.checked).toBe(false);
    await flushPromises();
    expect(wrapper.emitted("autostart")).toEqual([emitted]);
  });

  it("logs out after closing itself, and quits the application", async () => {
    const { host } = await open();
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Keluar akun")
      .trigger("click");
    expect(Object.keys(wrapper.emitted())).toEqual(expect.arrayContaining(["close", "logout"]));
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Tutup aplikasi")
      .trigger("click");
    await flushPromises();
    expect(host.methodsCalled()).toContain("Quit");
  });
});
