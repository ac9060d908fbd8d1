import { afterEach, expect, it } from "vitest";
import { nextTick } from "vue";
import { mount } from "@vue/test-utils";
import { toast, toastList } from "../stores/toast.js";
import ToastHost from "./ToastHost.vue";

afterEach(() => toastList.splice(0));

it("lists toasts oldest first, errors as alerts", async () => {
  const wrapper = mount(ToastHost, { global: { stubs: { transition: false } } });
  toast.ok("Label disimpan");
  toast.error(new Error("gagal menyimpan"));
  await nextTick();
  const shown = wrapper
    .findAll(".toast")
    .map((t) => [t.text(), t.attributes("role"), t.classes("error")]);
  expect(shown).toEqual([
    ["Label disimpan", "status", false],
    ["gagal menyimpan", "alert", true],
  ]);
});
