import { afterEach, expect, it } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import ThreadView from "./ThreadView.vue";

const msg = (id, sender_id, body) => ({
  id,
  sender_id,
  sender_name: sender_id === 4 ? "Yoga Pratama" : "Rina Kusumawati",
  body,
  created_at: "2026-03-20T03:00:00Z",
});

let wrapper;
afterEach(() => wrapper?.unmount());

it("says a colleague's new message politely, and neither the first load nor one's own", async () => {
  const first = [msg(1, 4, "Halo"), msg(2, 1, "Ya?")];
  wrapper = mount(ThreadView, { props: { name: "Yoga Pratama", messages: first, userId: "1" } });
  const region = wrapper.get('[role="status"]');
  // Outside the list: the list itself is not a live region, so a thread opened or older
  // messages loaded are not read out.
  expect(wrapper.get("ul.messages").attributes("aria-live")).toBeUndefined();
  expect(region.text()).toBe("");

  const said = [];
  for (const next of [
    [...first, msg(3, 1, "Saya cek dulu")],
    [...first, msg(3, 1, "Saya cek dulu"), msg(4, 4, "Oke, ditunggu")],
    [...first, msg(3, 1, "Saya cek dulu"), msg(4, 4, "Oke, ditunggu"), msg(5, 4, "Oke, ditunggu")],
  ]) {
    await wrapper.setProps({ messages: next });
    await flushPromises();
    said.push(region.text());
  }
  expect(said).toEqual(["", "Pesan baru dari Yoga Pratama", "Pesan baru dari Yoga Pratama"]);
});
