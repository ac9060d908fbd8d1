import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  document.body.innerHTML = "";
});

const BOOK = [
  { jid: "62811@s.whatsapp.net", name: "Bu Sri", phone: "62811" },
  {
    jid: "62822@s.whatsapp.net",
    name: "",
    push_name: "",
    business_name: "Toko Jaya",
    phone: "62822",
  },
];

async function open(PhoneBook = () => BOOK) {
  vi.useFakeTimers();
  const host = installFakeHost({ PhoneBook });
  const { default: NewChat } = await import("./NewChat.vue");
  wrapper = mount(NewChat, { props: { deviceJid: "dev" }, attachTo: document.body });
  await flushPromises();
  return host;
}
const input = () => wrapper.get('input[role="combobox"]');
const options = () => wrapper.findAll('[role="option"]');
const books = (host) => host.calls.filter((c) => c.method === "PhoneBook").map((c) => c.args);

describe("NewChat", () => {
  it("searches the whole phone book at once and focuses the input", async () => {
    const host = await open();
    expect(books(host)).toEqual([["dev", ""]]);
    expect(document.activeElement).toBe(input().element);
    expect(options().map((o) => o.text())).toEqual(["BSBu Sri+62811", "TJToko Jaya+62822"]);
  });

  it("offers a typed local number first, searches 250 ms after typing and picks with Enter", async () => {
    const host = await open();
    await input().setValue("0812 3456");
    await vi.advanceTimersByTimeAsync(249);
    expect(books(host)).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(books(host).at(-1)).toEqual(["dev", "0812 3456"]);
    expect(options()[0].text()).toContain("Chat ke +628123456");
    expect(options()[0].text()).toContain("Nomor yang diketik");

    await input().trigger("keydown", { key: "ArrowDown" });
    await input().trigger("keydown", { key: "ArrowDown" });
    await input().trigger("keydown", { key: "Enter" });
    expect(wrapper.emitted("pick")).toEqual([
      [{ chat_jid: "62822@s.whatsapp.net", name: "Toko Jaya" }],
    ]);

    await input().trigger("keydown", { key: "ArrowDown" });
    await input().trigger("keydown", { key: "Enter" });
    expect(wrapper.emitted("pick").at(-1)).toEqual([
      { chat_jid: "628123456@s.whatsapp.net", name: "" },
    ]);
  });

  it("shows only the newest search's answer", async () => {
    const answers = {};
    await open((device, text) => new Promise((resolve) => (answers[text] = resolve)));
    answers[""]([]);
    await input().setValue("sr");
    await vi.advanceTimersByTimeAsync(250);
    await input().setValue("sri");
    await vi.advanceTimersByTimeAsync(250);
    answers.sri([BOOK[0]]);
    await flushPromises();
    answers.sr([BOOK[1]]);
    await flushPromises();
    expect(options().map((o) => o.text())).toEqual(["BSBu Sri+62811"]);
  });

  it("says why nothing is listed, and closes on Escape or a press on the backdrop", async () => {
    await open(() => {
      throw "nomor belum tersambung";
    });
    expect(wrapper.get(".nothing").text()).toBe("nomor belum tersambung");
    await input().trigger("keydown", { key: "Escape" });
    await wrapper.get(".new-chat-backdrop").trigger("mousedown");
    expect(wrapper.emitted("close")).toHaveLength(2);
  });

  it("Enter right after typing acts on what was typed, not on the previous search", async () => {
    const host = await open((device, text) => (text === "" ? BOOK : []));
    await input().setValue("0812 3456");
    await input().trigger("keydown", { key: "Enter" });
    await flushPromises();
    expect(books(host).at(-1)).toEqual(["dev", "0812 3456"]);
    expect(wrapper.emitted("pick")).toEqual([[{ chat_jid: "628123456@s.whatsapp.net", name: "" }]]);
  });

  it("holds the focus inside, closes on Escape from anywhere in it and gives the focus back", async () => {
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    await open();
    const close = wrapper.get('button[aria-label="Tutup"]').element;
    expect(document.activeElement).toBe(input().element);
    const tab = new KeyboardEvent("keydown", { key: "Tab", cancelable: true });
    window.dispatchEvent(tab);
    expect(tab.defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(close);
    close.focus();
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", cancelable: true }));
    expect(wrapper.emitted("close")).toHaveLength(1);
    wrapper.unmount();
    wrapper = null;
    expect(document.activeElement).toBe(opener);
  });
});
