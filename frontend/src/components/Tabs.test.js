import { afterEach, describe, expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import Tabs from "./Tabs.vue";

const TABS = [
  { key: "open", label: "Semua" },
  { key: "mine", label: "Saya" },
  { key: "resolved", label: "Selesai" },
];

let wrapper;
afterEach(() => wrapper?.unmount());

function mountTabs(current = "mine") {
  wrapper = mount(Tabs, {
    props: {
      tabs: TABS,
      modelValue: current,
      "onUpdate:modelValue": (v) => wrapper.setProps({ modelValue: v }),
    },
    attachTo: document.body,
  });
  return wrapper.findAll('[role="tab"]');
}

describe("Tabs", () => {
  it("marks the current tab, keeps only it in the Tab order, and sets the value on click", async () => {
    const tabs = mountTabs();
    expect(tabs.map((t) => t.attributes("aria-selected"))).toEqual(["false", "true", "false"]);
    expect(tabs.map((t) => t.attributes("tabindex"))).toEqual(["-1", "0", "-1"]);

    await tabs[2].trigger("click");
    expect(wrapper.emitted("update:modelValue")).toEqual([["resolved"]]);
    expect(tabs[2].classes()).toContain("on");
  });

  // Arrow keys, Home and End activate the tab they reach, as tabs do: focus and value move
  // together, wrapping at both ends.
  it.each([
    ["ArrowRight", "mine", "resolved", 2],
    ["ArrowRight", "resolved", "open", 0],
    ["ArrowLeft", "mine", "open", 0],
    ["ArrowLeft", "open", "resolved", 2],
    ["Home", "resolved", "open", 0],
    ["End", "open", "resolved", 2],
  ])("%s from %s activates %s", async (key, from, to, index) => {
    const tabs = mountTabs(from);
    const start = TABS.findIndex((t) => t.key === from);
    tabs[start].element.focus();
    await tabs[start].trigger("keydown", { key });
    expect(wrapper.emitted("update:modelValue")).toEqual([[to]]);
    expect(document.activeElement).toBe(tabs[index].element);
    expect(tabs[index].attributes("aria-selected")).toBe("true");
    expect(tabs[index].attributes("tabindex")).toBe("0");
  });

  it("leaves other keys alone", async () => {
    const tabs = mountTabs();
    await tabs[1].trigger("keydown", { key: "ArrowDown" });
    await tabs[1].trigger("keydown", { key: "a" });
    expect(wrapper.emitted("update:modelValue")).toBeUndefined();
  });
});
