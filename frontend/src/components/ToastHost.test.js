import { afterEach, describe, expect, it } from "vitest";
import { nextTick } from "vue";
import { mount } from "@vue/test-utils";
import { toast, toastList } from "../stores/toast.js";
import ToastHost from "./ToastHost.vue";

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  toastList.splice(0);
});

const mountHost = () => (wrapper = mount(ToastHost, { global: { stubs: { transition: false } } }));

// The live regions that would speak a node: every ancestor-or-self with a live role or
// aria-live other than "off".
function speakers(node) {
  const out = [];
  for (let el = node; el; el = el.parentElement) {
    const role = el.getAttribute("role");
    const live = el.getAttribute("aria-live");
    if (role === "status" || role === "alert" || (live && live !== "off")) {
      out.push(role === "alert" || live === "assertive" ? "assertive" : "polite");
    }
  }
  return out;
}

describe("ToastHost", () => {
  it("lists toasts oldest first, each with its kind", async () => {
    mountHost();
    toast.ok("Label disimpan");
    toast.error(new Error("gagal menyimpan"));
    toast.ok("Catatan disimpan");
    await nextTick();
    // Drawn in one column in the order of their `order`.
    const shown = wrapper
      .findAll(".toast")
      .map((t) => [Number(t.element.style.order), t.text(), t.classes("error")])
      .sort((a, b) => a[0] - b[0]);
    expect(shown).toEqual([
      [0, "Label disimpan", false],
      [1, "gagal menyimpan", true],
      [2, "Catatan disimpan", false],
    ]);
  });

  it("speaks through regions that are there before the first toast, once per toast", async () => {
    mountHost();
    const polite = wrapper.get('[role="status"]');
    const assertive = wrapper.get('[role="alert"]');
    expect([polite.text(), assertive.text()]).toEqual(["", ""]);

    toast.ok("Label disimpan");
    toast.error(new Error("gagal menyimpan"));
    await nextTick();
    expect([polite.text(), assertive.text()]).toEqual(["Label disimpan", "gagal menyimpan"]);
    // An ok toast is said politely and an error at once, each by one region only: the
    // column around them is not a live region of its own.
    const said = (text) =>
      speakers(wrapper.findAll(".toast").find((t) => t.text() === text).element);
    expect(said("Label disimpan")).toEqual(["polite"]);
    expect(said("gagal menyimpan")).toEqual(["assertive"]);
  });
});
