import { describe, expect, it, vi } from "vitest";
import { mount } from "@vue/test-utils";
import LoadFailed from "./LoadFailed.vue";

describe("LoadFailed", () => {
  it.each([
    ["a card", false],
    ["a table row", true],
  ])("as %s says what failed and why, and loads again on Coba lagi", async (_, row) => {
    const onRetry = vi.fn();
    const w = mount(LoadFailed, {
      props: { what: "Aturan", error: "Layanan sedang gangguan", row, onRetry },
      attachTo: row ? document.createElement("tbody") : undefined,
    });
    expect(w.text()).toContain("Aturan tidak bisa dimuat.");
    expect(w.text()).toContain("Layanan sedang gangguan");
    await w.find("button").trigger("click");
    expect(onRetry).toHaveBeenCalledTimes(1);
    w.unmount();
  });

  it("offers no button when the screen cannot load again", () => {
    const w = mount(LoadFailed, { props: { what: "Laporan CS", error: "x" } });
    expect(w.find("button").exists()).toBe(false);
  });
});
