// A form dialog asks before its typed input goes: on each way out of the dialog, and before
// the organisation picker changes the organisation.
import { afterEach, describe, expect, test } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { defineComponent, h, reactive } from "vue";
import { useUnsavedGuard } from "../composables/useUnsavedGuard.js";
import { closeConfirm, confirmStore } from "../stores/confirm.js";
import { mayLeave } from "../stores/leaveGuard.js";
import { orgStore, setOrgs } from "../stores/org.js";
import FormDialog from "./FormDialog.vue";

const ORGS = [
  { id: "o1", name: "Toko" },
  { id: "o2", name: "Klinik" },
];

// A form of one field in the dialog, closing itself through its guard.
const NameForm = defineComponent({
  emits: ["close", "save"],
  setup(_, { emit }) {
    const form = reactive({ name: "" });
    const guard = useUnsavedGuard({ dirty: () => form.name !== "", close: () => emit("close") });
    return () =>
      h(
        FormDialog,
        {
          title: "Buat kunci API",
          formId: "name-form",
          guard,
          canSubmit: form.name !== "",
          onSubmit: () => guard.maySave() && emit("save", form.name),
        },
        () => h("input", { value: form.name, onInput: (e) => (form.name = e.target.value) }),
      );
  },
});

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  closeConfirm(false);
  document.body.innerHTML = "";
});

async function open({ typed = "" } = {}) {
  setOrgs(ORGS, "o1");
  wrapper = mount(NameForm, { attachTo: document.body });
  if (typed) await wrapper.find("input").setValue(typed);
  await flushPromises();
}

const press = (name) =>
  wrapper.findAll("button").find((b) => b.text() === name || b.attributes("aria-label") === name);
const WAYS_OUT = {
  Batal: () => press("Batal").trigger("click"),
  "✕": () => press("Tutup").trigger("click"),
  Escape: () => wrapper.find("[role=dialog]").trigger("keydown", { key: "Escape" }),
  backdrop: () => wrapper.find(".backdrop").trigger("mousedown"),
};

describe("FormDialog", () => {
  test("its title names the dialog and the focus moves into it", async () => {
    await open();
    const dialog = wrapper.find("[role=dialog]");
    const title = document.getElementById(dialog.attributes("aria-labelledby"));
    expect(title.textContent).toBe("Buat kunci API");
    expect(dialog.element.contains(document.activeElement)).toBe(true);
  });

  test.each(Object.keys(WAYS_OUT))("%s closes an untouched form at once", async (way) => {
    await open();
    await WAYS_OUT[way]();
    await flushPromises();
    expect(confirmStore.open).toBe(false);
    expect(wrapper.emitted("close")).toHaveLength(1);
  });

  test.each(Object.keys(WAYS_OUT))("%s asks first when the form holds input", async (way) => {
    await open({ typed: "production" });
    await WAYS_OUT[way]();
    await flushPromises();
    expect(confirmStore).toMatchObject({ open: true, title: "Belum disimpan", ok: "Keluar" });
    closeConfirm(false);
    await flushPromises();
    expect(wrapper.emitted("close")).toBeUndefined();
    expect(wrapper.find("input").element.value).toBe("production");
    await WAYS_OUT[way]();
    closeConfirm(true);
    await flushPromises();
    expect(wrapper.emitted("close")).toHaveLength(1);
  });

  test("the picker asks before the organisation changes, and a yes then closes it", async () => {
    await open();
    expect(await mayLeave()).toBe(true);
    await wrapper.find("input").setValue("production");
    const refused = mayLeave();
    await flushPromises();
    expect(confirmStore.open).toBe(true);
    closeConfirm(false);
    expect(await refused).toBe(false);
    expect(orgStore.id).toBe("o1");

    const agreed = mayLeave();
    await flushPromises();
    closeConfirm(true);
    expect(await agreed).toBe(true);
    orgStore.id = "o2";
    await flushPromises();
    // Asked once, before the change: nothing more after it.
    expect(confirmStore.open).toBe(false);
    expect(wrapper.emitted("close")).toHaveLength(1);
  });

  test("kept open across a change it refuses to save into the other organisation", async () => {
    await open({ typed: "production" });
    orgStore.id = "o2";
    await flushPromises();
    closeConfirm(false);
    await flushPromises();
    await wrapper.find("form").trigger("submit");
    expect(wrapper.emitted("save")).toBeUndefined();
    orgStore.id = "o1";
    await flushPromises();
    await wrapper.find("form").trigger("submit");
    expect(wrapper.emitted("save")).toEqual([["production"]]);
  });

  test("gone, the form no longer holds the picker back", async () => {
    await open({ typed: "production" });
    wrapper.unmount();
    wrapper = null;
    expect(await mayLeave()).toBe(true);
    expect(confirmStore.open).toBe(false);
  });
});
