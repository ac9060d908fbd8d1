import { afterEach, describe, expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import { nextTick } from "vue";
import ClipText from "./ClipText.vue";

// jsdom lays nothing out: each case says how wide the text is and how wide its box.
function sized(scroll, client) {
  Object.defineProperty(HTMLElement.prototype, "scrollWidth", {
    configurable: true,
    get: () => scroll,
  });
  Object.defineProperty(HTMLElement.prototype, "clientWidth", {
    configurable: true,
    get: () => client,
  });
}

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  delete HTMLElement.prototype.scrollWidth;
  delete HTMLElement.prototype.clientWidth;
});

describe("ClipText", () => {
  const NAME = `Toko ${"Sumber Rejeki ".repeat(11)}`.trim();

  it.each([
    ["cut", 900, 200, "0"],
    ["fitting", 200, 200, undefined],
  ])(
    "a %s text keeps its whole text and title; focusable only when cut",
    async (_, scroll, client, tab) => {
      sized(scroll, client);
      wrapper = mount(ClipText, { props: { text: NAME }, attachTo: document.body });
      await nextTick();
      const el = wrapper.get(".clip");
      expect(el.text()).toBe(NAME);
      expect(el.attributes("title")).toBe(NAME);
      expect(el.attributes("tabindex")).toBe(tab);
    },
  );

  it("stays reachable while focused, though shown in full it fits", async () => {
    sized(900, 200);
    wrapper = mount(ClipText, { props: { text: NAME }, attachTo: document.body });
    await nextTick();
    wrapper.get(".clip").element.focus();
    expect(document.activeElement).toBe(wrapper.get(".clip").element);
    sized(200, 200);
    await wrapper.setProps({ text: `${NAME}!` });
    await nextTick();
    expect(wrapper.get(".clip").attributes("tabindex")).toBe("0");
  });
});
