import { afterEach, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { removeFakeHost } from "../../testing/fakeHost.js";
import { fakeService } from "./testService.js";

// The first mount compiles the screen; on a busy machine that alone can take seconds.
vi.setConfig({ testTimeout: 20_000 });

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  removeFakeHost();
});

async function mountForm(rule = null) {
  const service = fakeService({ "POST /api/org/auto-replies": () => ({ id: "r9" }) });
  const confirm = await import("../../stores/confirm.js");
  const { default: RuleForm } = await import("./RuleForm.vue");
  wrapper = mount(RuleForm, { props: { rule, devices: [] }, attachTo: document.body });
  await flushPromises();
  return { service, confirm };
}

const escape = () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));

it("Escape closes an untouched form at once but asks before typed input goes", async () => {
  const { confirm } = await mountForm();
  escape();
  expect(wrapper.emitted("close")).toHaveLength(1);
  await wrapper.get('textarea[name="text"]').setValue("Halo");
  escape();
  await flushPromises();
  expect(confirm.confirmStore).toMatchObject({ open: true, title: "Belum disimpan", ok: "Keluar" });
  confirm.closeConfirm(false);
  await flushPromises();
  expect(wrapper.emitted("close")).toHaveLength(1);
});

it("a new menu choice takes the smallest free key and duplicate keys are named", async () => {
  await mountForm();
  await wrapper.get('select[name="type"]').setValue("menu");
  const add = () =>
    wrapper
      .findAll("button")
      .find((b) => b.text() === "+ Tambah pilihan")
      .trigger("click");
  await add();
  await add();
  const keys = () => wrapper.findAll('input[placeholder="Kunci"]');
  expect(keys().map((k) => k.element.value)).toEqual(["1", "2", "3"]);
  await wrapper
    .findAll(".option")[1]
    .findAll("button")
    .find((b) => b.text() === "Hapus")
    .trigger("click");
  await add();
  expect(keys().map((k) => k.element.value)).toEqual(["1", "3", "2"]);
  await keys()[2].setValue("3");
  expect(wrapper.get(".dupes").text()).toBe('Kunci "3" dipakai lebih dari satu pilihan.');
});

it("a blank reply never saves, Enter included", async () => {
  const { service } = await mountForm();
  await wrapper.get('input[name="keywords"]').setValue("harga");
  await wrapper.get('textarea[name="text"]').setValue("   ");
  expect(document.querySelector('button[form="rule-form"]').disabled).toBe(true);
  await wrapper.get("form").trigger("submit");
  await flushPromises();
  expect(service.requests).toHaveLength(0);
});
