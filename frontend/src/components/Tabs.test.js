import { expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import Tabs from "./Tabs.vue";

const TABS = [
  { key: "open", label: "Semua" },
  { key: "mine", label: "Saya" },
  { key: "resolved", label: "Selesai" },
];

it("marks the current tab, sets the value on click and moves focus with the arrows", async () => {
  const wrapper = mount(Tabs, {
    props: {
      tabs: TABS,
      modelValue: "mine",
      "onUpdate:modelValue": (v) => wrapper.setProps({ modelValue: v }),
    },
    attachTo: document.body,
  });
  const tabs = wrapper.findAll('[role="tab"]');
  expect(tabs.map((t) => t.attributes("aria-selected"))).toEqual(["false", "true", "false"]);
  expect(tabs.map((t) => t.attributes("tabindex"))).toEqual(["-1", "0", "-1"]);

  await tabs[2].trigger("click");
  expect(wrapper.emitted("update:modelValue")).toEqual([["resolved"]]);
  expect(tabs[2].classes()).toContain("on");

  await tabs[2].trigger("keydown", { key: "ArrowRight" });
  expect(document.activeElement).toBe(tabs[0].element);
  await tabs[0].trigger("keydown", { key: "ArrowLeft" });
  expect(document.activeElement).toBe(tabs[2].element);
  wrapper.unmount();
});
