import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
});

const CHAT = { chat_jid: "6281234:3@s.whatsapp.net", name: "Sri" };
const CONTACT = {
  name: "Sri",
  email: "",
  company: "",
  tags: ["vip"],
  notes: "",
  custom: { kota: "Solo" },
  stats: { message_count: 12, last_chat_at: "" },
};

async function open(handlers, canEdit = true) {
  const host = installFakeHost({ Contact: () => CONTACT, ...handlers });
  const { default: ContactPanel } = await import("./ContactPanel.vue");
  wrapper = mount(ContactPanel, { props: { chat: CHAT, canEdit } });
  await flushPromises();
  return host;
}
const button = () => wrapper.get('button[type="submit"]');
const field = (label) =>
  wrapper
    .findAll("label")
    .find((l) => l.text().startsWith(label))
    .get(".field");

describe("ContactPanel", () => {
  it("looks the contact up by the chat's digits and shows its figures", async () => {
    const host = await open();
    expect(host.calls.find((c) => c.method === "Contact").args).toEqual(["6281234"]);
    expect(wrapper.text()).toContain("+6281234");
    expect(wrapper.findAll(".figure").map((f) => f.text())).toEqual(["12pesan", "—chat terakhir"]);
    expect(field("Tag").element.value).toBe("vip");
  });

  it("saves only after a change, shows Tersimpan ✓ for 2 s and is clean again", async () => {
    let saved;
    const host = await open({
      SaveContact: (c) => (saved = c) && { ...CONTACT, ...c, stats: CONTACT.stats },
    });
    expect(button().attributes("disabled")).toBeDefined();
    await field("Tag").setValue(" vip , , grosir ");
    expect(button().attributes("disabled")).toBeUndefined();

    vi.useFakeTimers();
    await wrapper.get("form").trigger("submit");
    await flushPromises();
    expect(saved).toMatchObject({
      phone: "6281234",
      tags: ["vip", "grosir"],
      custom: { kota: "Solo" },
    });
    expect(button().text()).toBe("Tersimpan ✓");
    expect(button().attributes("disabled")).toBeDefined();
    expect(field("Tag").element.value).toBe("vip, grosir");
    vi.advanceTimersByTime(2000);
    await flushPromises();
    expect(button().text()).toBe("Simpan");
    expect(host.methodsCalled().filter((m) => m === "SaveContact")).toHaveLength(1);
  });

  it("keeps the form and shows the error when saving fails", async () => {
    await open({
      SaveContact: () => {
        throw "email tidak valid";
      },
    });
    await field("Email").setValue("bukan-email");
    await wrapper.get("form").trigger("submit");
    await flushPromises();
    expect(wrapper.get('[role="alert"]').text()).toBe("email tidak valid");
    expect(field("Email").element.value).toBe("bukan-email");
  });

  it("shows only the error when the lookup fails", async () => {
    await open({
      Contact: () => {
        throw "kontak tidak ditemukan";
      },
    });
    expect(wrapper.get('[role="alert"]').text()).toBe("kontak tidak ditemukan");
    expect(wrapper.find("form").exists()).toBe(false);
  });

  it("is read-only without the right to edit", async () => {
    await open({}, false);
    expect(field("Nama").attributes("readonly")).toBeDefined();
    expect(wrapper.find('button[type="submit"]').exists()).toBe(false);
    expect(wrapper.text()).toContain("Kamu tidak punya izin mengubah kontak.");
  });
});

describe("ContactPanel while saving", () => {
  it("keeps what was typed while the save was on its way", async () => {
    let answer;
    await open({ SaveContact: () => new Promise((resolve) => (answer = resolve)) });
    await field("Nama").setValue("Sri Rahayu");
    await wrapper.get("form").trigger("submit");
    await field("Nama").setValue("Sri Rahayu Ningsih");
    answer({ ...CONTACT, name: "Sri Rahayu" });
    await flushPromises();
    expect(field("Nama").element.value).toBe("Sri Rahayu Ningsih");
    expect(field("Tag").element.value).toBe("vip");
    expect(wrapper.vm.dirty).toBe(true);
  });

  it("asks before the organisation or the number changes while it holds edits", async () => {
    await open();
    const core = await import("../../core.js");
    const { mayLeave } = await import("../../stores/leaveGuard.js");
    for (const scope of ["org", "number"]) expect(await mayLeave(scope)).toBe(true);
    await field("Tag").setValue("grosir");
    for (const [scope, answer] of [
      ["org", false],
      ["number", false],
      ["number", true],
    ]) {
      const leaving = mayLeave(scope);
      await flushPromises();
      expect(core.confirmStore).toMatchObject({ open: true, title: "Buang perubahan kontak?" });
      core.closeConfirm(answer);
      expect(await leaving).toBe(answer);
    }
  });
});
