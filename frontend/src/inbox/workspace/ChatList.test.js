import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { reactive } from "vue";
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
const names = () => wrapper.findAll('[role="option"]').map((r) => r.attributes("aria-label"));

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
      .filter((r) => r.find('[aria-label="Gagal terkirim"]').exists())
      .map((r) => r.attributes("aria-label"));
    expect(marked).toEqual(["Pelanggan 1"]);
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
});
