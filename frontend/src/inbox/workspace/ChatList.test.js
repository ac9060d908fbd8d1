import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { reactive } from "vue";
import { rowContact, spokenText } from "../../testing/spoken.js";
import ChatList from "./ChatList.vue";

// happy-dom lays nothing out: the list is 600 px high and every row 66 px.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(600);
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(66);
});

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
});

const many = (n) =>
  Array.from({ length: n }, (_, i) => ({
    chat_jid: `62800${i}@s.whatsapp.net`,
    name: `Pelanggan ${i}`,
    last_text: "halo",
    unread_count: 0,
  }));

function show(chats) {
  wrapper = mount(ChatList, {
    props: {
      chats,
      chatOf: () => null,
      viewersOf: () => [],
      overdueOf: () => null,
      labelColor: () => "gray",
      failedAvatars: reactive(new Set()),
    },
    attachTo: document.body,
  });
  return wrapper;
}
// Rows are named by their content, the contact first.
const names = () => wrapper.findAll('[role="option"]').map(rowContact);

describe("ChatList", () => {
  it("draws only the rows in view out of thousands, and the chosen one on request", async () => {
    show(many(5000));
    await flushPromises();
    const drawn = names();
    expect(drawn[0]).toBe("Pelanggan 0");
    expect(drawn.length).toBeGreaterThan(5);
    expect(drawn.length).toBeLessThan(40);

    const scroller = wrapper.get(".scroller").element;
    vi.spyOn(scroller, "scrollHeight", "get").mockReturnValue(5000 * 66);
    wrapper.vm.scrollToIndex(4000);
    expect(scroller.scrollTop).toBeGreaterThan(3990 * 66);
    scroller.dispatchEvent(new Event("scroll"));
    await flushPromises();
    expect(names()).toContain("Pelanggan 4000");
    expect(names().length).toBeLessThan(40);
  });

  it.each([
    [200, true],
    [201, false],
  ])("asks for more with %i px left below the view: %s", async (left, more) => {
    show(many(50));
    await flushPromises();
    const scroller = wrapper.get(".scroller").element;
    vi.spyOn(scroller, "scrollHeight", "get").mockReturnValue(3000);
    scroller.scrollTop = 3000 - 600 - left;
    await wrapper.get(".scroller").trigger("scroll");
    expect(Boolean(wrapper.emitted("more"))).toBe(more);
  });

  it("opens a row on click and offers its menu at the pointer", async () => {
    const chats = many(3);
    show(chats);
    await flushPromises();
    const second = wrapper.findAll('[role="option"]')[1];
    await second.trigger("click");
    await second.trigger("contextmenu", { clientX: 40, clientY: 90 });
    expect(wrapper.emitted("open")).toEqual([[chats[1]]]);
    expect(wrapper.emitted("menu")).toEqual([[chats[1], { x: 40, y: 90 }]]);
  });

  it("marks the chats whose own message failed", async () => {
    const chats = many(3);
    show(chats);
    await wrapper.setProps({ sendFailedOf: (c) => c.chat_jid === chats[1].chat_jid });
    const marked = wrapper
      .findAll('[role="option"]')
      .filter((r) => r.find('[title="Gagal terkirim"]').exists())
      .map(spokenText);
    expect(marked).toEqual(["Pelanggan 1, halo, Gagal terkirim"]);
  });

  it("names each row by what it shows, the contact first, and hides the drawn parts", async () => {
    const today = new Date();
    today.setHours(10, 42, 0, 0);
    show([
      {
        chat_jid: "6281@s.whatsapp.net",
        name: "Budi",
        last_text: "Paket sudah sampai?",
        last_message_at: today.toISOString(),
        unread_count: 120,
        labels: ["vip"],
        assignee_id: 7,
      },
    ]);
    await wrapper.setProps({ members: { 7: "Yoga" }, overdueOf: () => 12, slaMinutes: 10 });
    const row = wrapper.get('[role="option"]');
    expect(spokenText(row)).toBe(
      "Budi, 120 belum dibaca, 12 mnt, Melewati SLA 10 menit, 10.42, Paket sudah sampai?, vip, dipegang Yoga",
    );
    // What the eye reads stays as it was: initials, the capped counter, the chip.
    expect(row.get(".avatar").text()).toBe("B");
    expect(row.get(".count").text()).toBe("99+");
    expect(row.get(".meta").text()).toBe("vip👤 Yoga");
  });

  it.each([
    ["", "Belum ada percakapan."],
    ["zz", "Tidak ada yang cocok."],
  ])("with search %j and no rows says %s", async (search, text) => {
    show([]);
    await wrapper.setProps({ search });
    expect(wrapper.get(".empty").text()).toBe(text);
    await wrapper.setProps({ loading: true });
    expect(wrapper.get(".empty").text()).toBe("Memuat…");
  });

  describe("by keyboard", () => {
    const focusable = () =>
      wrapper.findAll('[role="option"]').filter((r) => r.attributes("tabindex") === "0");
    const focusedName = () => rowContact(document.activeElement);
    // happy-dom scrolls without a scroll event: send it, as a browser does.
    const key = (k) => {
      document.activeElement.dispatchEvent(
        new KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true }),
      );
      wrapper.get(".scroller").element.dispatchEvent(new Event("scroll"));
    };

    it.each([
      ["the open chat", "628001@s.whatsapp.net", "Pelanggan 1"],
      ["the first row when the open chat is not listed", "62899@s.whatsapp.net", "Pelanggan 0"],
      ["the first row when no chat is open", "", "Pelanggan 0"],
    ])("lets Tab reach exactly one row: %s", async (_, openJid, name) => {
      show(many(20));
      await wrapper.setProps({ openJid });
      await flushPromises();
      expect(focusable().map(rowContact)).toEqual([name]);
    });

    it("moves the focus with the arrows, Home, End and the page keys without opening", async () => {
      show(many(200));
      await flushPromises();
      vi.spyOn(wrapper.get(".scroller").element, "scrollHeight", "get").mockReturnValue(200 * 66);
      focusable()[0].element.focus();
      const steps = [
        ["ArrowDown", "Pelanggan 1"],
        ["ArrowDown", "Pelanggan 2"],
        ["ArrowUp", "Pelanggan 1"],
        ["End", "Pelanggan 199"],
        ["ArrowDown", "Pelanggan 199"],
        ["Home", "Pelanggan 0"],
        ["ArrowUp", "Pelanggan 0"],
        ["PageDown", "Pelanggan 9"],
        ["PageUp", "Pelanggan 0"],
      ];
      for (const [k, name] of steps) {
        key(k);
        await flushPromises();
        expect([k, focusedName()]).toEqual([k, name]);
      }
      expect(wrapper.emitted("open")).toBeUndefined();
      expect(focusable().map(rowContact)).toEqual(["Pelanggan 0"]);

      key("ArrowDown");
      await flushPromises();
      key("Enter");
      expect(wrapper.emitted("open")).toEqual([[expect.objectContaining({ name: "Pelanggan 1" })]]);
    });

    it("keeps the focused row through a reload of the list", async () => {
      const chats = many(20);
      show(chats);
      await flushPromises();
      focusable()[0].element.focus();
      key("ArrowDown");
      key("ArrowDown");
      await flushPromises();
      await wrapper.setProps({
        chats: [many(1)[0], ...chats.slice(1).reverse()].map((c) => ({ ...c })),
      });
      await flushPromises();
      expect(focusedName()).toBe("Pelanggan 2");
      expect(focusable().map(rowContact)).toEqual(["Pelanggan 2"]);
    });

    it("enters the list at its first row on request (↓ from the search field)", async () => {
      show(many(5));
      await wrapper.setProps({ openJid: "628003@s.whatsapp.net" });
      await flushPromises();
      wrapper.vm.focusFirst();
      await flushPromises();
      expect(focusedName()).toBe("Pelanggan 0");
    });
  });
});
