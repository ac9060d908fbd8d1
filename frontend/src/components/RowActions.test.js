import { afterEach, describe, expect, test } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { closeConfirm, confirmStore } from "../stores/confirm.js";
import RowActions from "./RowActions.vue";

const QUESTION = { title: "Hapus aturan?", body: "Aturan ini tidak akan membalas pesan lagi." };

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  closeConfirm(false);
});

const named = (name) => wrapper.findAll("button").find((b) => b.attributes("aria-label") === name);

describe("RowActions", () => {
  test.each([
    [{ edit: true, remove: QUESTION }, ["Ubah", "Hapus"]],
    [{ edit: true, duplicate: true, remove: QUESTION }, ["Ubah", "Duplikat", "Hapus"]],
    [{ remove: QUESTION }, ["Hapus"]],
  ])("shows the asked-for buttons, each named: %o", (props, names) => {
    wrapper = mount(RowActions, { props });
    const buttons = wrapper.findAll("button");
    expect(buttons.map((b) => b.attributes("aria-label"))).toEqual(names);
    expect(buttons.map((b) => b.attributes("title"))).toEqual(names);
  });

  test.each([
    [false, undefined],
    [true, [[]]],
  ])("delete asks first and deletes only on yes (%s)", async (answer, emitted) => {
    wrapper = mount(RowActions, { props: { edit: true, remove: QUESTION } });
    await named("Hapus").trigger("click");
    expect(confirmStore).toMatchObject({ open: true, ...QUESTION, ok: "Hapus", danger: true });
    expect(wrapper.emitted("delete")).toBeUndefined();
    closeConfirm(answer);
    await flushPromises();
    expect(wrapper.emitted("delete")).toEqual(emitted);
  });

  test("edit and duplicate act at once; duplicate waits while busy", async () => {
    wrapper = mount(RowActions, { props: { edit: true, duplicate: true, busy: true } });
    await named("Ubah").trigger("click");
    expect(wrapper.emitted("edit")).toHaveLength(1);
    expect(named("Duplikat").attributes("disabled")).toBeDefined();
    await wrapper.setProps({ busy: false });
    await named("Duplikat").trigger("click");
    expect(wrapper.emitted("duplicate")).toHaveLength(1);
    expect(confirmStore.open).toBe(false);
  });

  test.each([
    ["words", { words: true }, [undefined, undefined]],
    ["labelled", { labelled: true }, ["Ubah", "Hapus"]],
  ])("%s buttons read Ubah and Hapus", (_, look, names) => {
    wrapper = mount(RowActions, { props: { edit: true, remove: QUESTION, ...look } });
    const buttons = wrapper.findAll("button");
    expect(buttons.map((b) => b.text())).toEqual(["Ubah", "Hapus"]);
    expect(buttons.map((b) => b.attributes("aria-label"))).toEqual(names);
  });
});
