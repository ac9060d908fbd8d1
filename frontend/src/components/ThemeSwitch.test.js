import { afterEach, expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import { themeStore } from "../stores/theme.js";
import ThemeSwitch from "./ThemeSwitch.vue";

afterEach(() => (themeStore.pref = "system"));

it("offers system, light and dark in that order and marks the current choice", async () => {
  const wrapper = mount(ThemeSwitch);
  expect(wrapper.get('[role="group"]').attributes("aria-label")).toBe("Tema");
  const buttons = wrapper.findAll("button");
  const state = () =>
    buttons.map((b) => [b.attributes("aria-label"), b.attributes("aria-pressed")]);
  expect(state()).toEqual([
    ["Ikuti sistem", "true"],
    ["Terang", "false"],
    ["Gelap", "false"],
  ]);
  await buttons[2].trigger("click");
  expect(themeStore.pref).toBe("dark");
  expect(document.documentElement.dataset.theme).toBe("dark");
  expect(state().map(([, pressed]) => pressed)).toEqual(["false", "false", "true"]);
});
