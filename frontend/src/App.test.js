import { afterEach, describe, expect, it, vi } from "vitest";
import { mount } from "@vue/test-utils";

afterEach(() => {
  delete window.webkit;
  delete window.__pelasoHost;
});

describe("App", () => {
  it.each([
    ["desktop", { messageHandlers: { pelaso: { postMessage: () => Promise.resolve() } } }],
    ["browser", undefined],
  ])("shows the %s transport it found", async (expected, webkit) => {
    window.webkit = webkit;
    vi.resetModules();
    const { default: App } = await import("./App.vue");
    const wrapper = mount(App);
    expect(wrapper.get("#bridge-transport").text()).toBe(expected);
    expect(wrapper.text()).toContain("Memuat…");
  });
});
