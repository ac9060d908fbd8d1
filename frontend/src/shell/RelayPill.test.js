import { afterEach, expect, it } from "vitest";
import { nextTick } from "vue";
import { mount } from "@vue/test-utils";
import { relayStore } from "../stores/relay.js";
import RelayPill from "./RelayPill.vue";

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  Object.assign(relayStore, { enabled: false, online: false, id: "", label: "" });
});

it("says the relay's state politely when it changes, from a region beside the button", async () => {
  Object.assign(relayStore, { enabled: true, online: false, id: "pc-1234567890", label: "Kasir" });
  wrapper = mount(RelayPill, { attachTo: document.body });
  const region = wrapper.find('[role="status"]');
  expect(region.exists()).toBe(true);
  // Not inside the button: a live region in a control is read with it on every focus.
  expect(wrapper.get("button").find('[role="status"]').exists()).toBe(false);
  // The state at start is on screen already; only changes are said.
  expect(region.text()).toBe("");

  const said = [];
  for (const state of [{ online: true }, { online: false }, { enabled: false }]) {
    Object.assign(relayStore, state);
    await nextTick();
    said.push(region.text());
  }
  expect(said).toEqual(["Relay aktif", "Menyambung…", "Relay mati"]);
  expect(wrapper.get("button").text()).toBe("Relay mati");
});
