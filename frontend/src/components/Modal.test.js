import { afterEach, describe, expect, it } from "vitest";
import { h, nextTick, ref } from "vue";
import { mount } from "@vue/test-utils";
import Modal from "./Modal.vue";

afterEach(() => (document.body.innerHTML = ""));

// A page with a button that opens a dialog holding two fields, and an optional second dialog.
function mountDialog({ footer = false } = {}) {
  const open = ref(false);
  const inner = ref(false);
  const closes = [];
  const wrapper = mount(
    {
      setup: () => () => [
        h("button", { id: "opener", onClick: () => (open.value = true) }, "Buka"),
        h("section", { id: "page" }, [h("p", "Daftar"), h("div", { inert: "" }, "sudah lembam")]),
        h("div", { id: "toasts", "data-announcer": "" }),
        h(
          Modal,
          {
            open: open.value,
            title: "Ubah label",
            onClose: () => (closes.push("outer"), (open.value = false)),
          },
          {
            default: () => [h("input", { id: "a" }), h("input", { id: "b" })],
            ...(footer ? { footer: () => h("button", { id: "save" }, "Simpan") } : {}),
          },
        ),
        h(
          Modal,
          {
            open: inner.value,
            title: "Yakin?",
            onClose: () => (closes.push("inner"), (inner.value = false)),
          },
          () => h("button", { id: "inner-ok", "data-autofocus": "" }, "Ya"),
        ),
      ],
    },
    { attachTo: document.body },
  );
  return { wrapper, open, inner, closes };
}

const key = (name, extra = {}) =>
  window.dispatchEvent(new KeyboardEvent("keydown", { key: name, cancelable: true, ...extra }));

describe("Modal", () => {
  it("names the dialog by its title, takes focus inside and gives it back on close", async () => {
    const { wrapper, open } = mountDialog();
    const opener = wrapper.get("#opener").element;
    opener.focus();
    await wrapper.get("#opener").trigger("click");
    await nextTick();
    await nextTick();
    const dialog = wrapper.get('[role="dialog"]');
    expect(document.getElementById(dialog.attributes("aria-labelledby")).textContent).toBe(
      "Ubah label",
    );
    expect(dialog.element.contains(document.activeElement)).toBe(true);
    expect(wrapper.find(".foot").exists()).toBe(false);

    open.value = false;
    await nextTick();
    expect(document.activeElement).toBe(opener);
  });

  it.each([
    ["Escape", ({ wrapper }) => key("Escape"), ["outer"]],
    [
      "the close button",
      ({ wrapper }) => wrapper.get('button[title="Tutup"]').trigger("click"),
      ["outer"],
    ],
    [
      "a press on the backdrop",
      ({ wrapper }) => wrapper.get(".backdrop").trigger("mousedown"),
      ["outer"],
    ],
    ["a press inside the dialog", ({ wrapper }) => wrapper.get("#a").trigger("mousedown"), []],
    ["another key", () => key("Enter"), []],
  ])("closes on %s only when it should", async (_, act, expected) => {
    const dialog = mountDialog();
    dialog.open.value = true;
    await nextTick();
    await act(dialog);
    expect(dialog.closes).toEqual(expected);
  });

  it("does not react to Escape while closed, and only the innermost closes", async () => {
    const dialog = mountDialog();
    key("Escape");
    expect(dialog.closes).toEqual([]);

    dialog.open.value = true;
    await nextTick();
    dialog.inner.value = true;
    await nextTick();
    await nextTick();
    expect(document.activeElement.id).toBe("inner-ok");
    key("Escape");
    await nextTick();
    expect(dialog.closes).toEqual(["inner"]);
    key("Escape");
    expect(dialog.closes).toEqual(["inner", "outer"]);
  });

  it("keeps Tab inside the dialog", async () => {
    const { wrapper, open } = mountDialog({ footer: true });
    open.value = true;
    await nextTick();
    const save = wrapper.get("#save").element;
    const close = wrapper.get('button[title="Tutup"]').element;
    save.focus();
    key("Tab");
    expect(document.activeElement).toBe(close);
    key("Tab", { shiftKey: true });
    expect(document.activeElement).toBe(save);
  });

  it("Shift+Tab from the dialog box itself stays inside", async () => {
    const { wrapper, open } = mountDialog({ footer: true });
    open.value = true;
    await nextTick();
    await nextTick();
    const box = wrapper.get('[role="dialog"]').element;
    expect(document.activeElement).toBe(box);
    const event = new KeyboardEvent("keydown", { key: "Tab", shiftKey: true, cancelable: true });
    window.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(wrapper.get("#save").element);
  });
});

describe("the page behind an open Modal", () => {
  const inert = () =>
    [...document.querySelectorAll("[inert]")].map((el) => el.id || el.textContent).sort();

  it("is inert while it is open, also under a dialog over it, and free again after", async () => {
    const { wrapper, open, inner } = mountDialog();
    const opener = wrapper.get("#opener").element;
    opener.focus();
    open.value = true;
    await nextTick();
    await nextTick();
    // Everything beside the dialog, except the toasts and what was inert already.
    expect(inert()).toEqual(["opener", "page", "sudah lembam"]);
    expect(document.querySelector('[role="dialog"]').closest("[inert]")).toBeNull();

    inner.value = true;
    await nextTick();
    await nextTick();
    const [outer, confirm] = document.querySelectorAll('[role="dialog"]');
    expect(outer.closest("[inert]")).not.toBeNull();
    expect(confirm.closest("[inert]")).toBeNull();
    expect(document.activeElement.id).toBe("inner-ok");

    inner.value = false;
    await nextTick();
    expect(outer.closest("[inert]")).toBeNull();
    expect(inert()).toEqual(["opener", "page", "sudah lembam"]);
    expect(outer.contains(document.activeElement)).toBe(true);

    open.value = false;
    await nextTick();
    expect(inert()).toEqual(["sudah lembam"]);
    expect(document.activeElement).toBe(opener);
  });

  it("lifts a part made inert when a dialog inside it opens over the first", async () => {
    const first = ref(true);
    const second = ref(false);
    mount(
      {
        setup: () => () => [
          h(Modal, { open: first.value, title: "Satu" }, () => h("input", { id: "one" })),
          h("div", { id: "part" }, [
            h("p", "isi bagian"),
            h(Modal, { open: second.value, title: "Dua" }, () => h("input", { id: "two" })),
          ]),
        ],
      },
      { attachTo: document.body },
    );
    await nextTick();
    await nextTick();
    const part = document.getElementById("part");
    expect(part.hasAttribute("inert")).toBe(true);
    second.value = true;
    await nextTick();
    await nextTick();
    const two = document.getElementById("two");
    expect(two.closest("[inert]")).toBeNull();
    expect(document.activeElement).toBe(two.closest('[role="dialog"]'));
    expect(document.getElementById("one").closest("[inert]")).not.toBeNull();
    expect(part.querySelector("p").closest("[inert]")).not.toBeNull();
    second.value = false;
    await nextTick();
    expect(part.hasAttribute("inert")).toBe(true);
    expect(document.getElementById("one").closest("[inert]")).toBeNull();
  });

  it("is freed when the dialog goes away while open", async () => {
    const { wrapper, open } = mountDialog();
    open.value = true;
    await nextTick();
    await nextTick();
    wrapper.unmount();
    document.body.append(Object.assign(document.createElement("p"), { id: "later" }));
    expect(document.querySelectorAll("[inert]")).toHaveLength(0);
  });
});

describe("Modal that only its own buttons close", () => {
  it("ignores Escape and a backdrop press and has no ✕", async () => {
    const closes = [];
    const wrapper = mount(Modal, {
      props: { open: true, title: "Secret", closable: false, onClose: () => closes.push(1) },
      slots: { default: () => h("button", { id: "done" }, "Selesai") },
      attachTo: document.body,
    });
    await nextTick();
    key("Escape");
    await wrapper.get(".backdrop").trigger("mousedown");
    expect(closes).toEqual([]);
    expect(wrapper.find('button[aria-label="Tutup"]').exists()).toBe(false);
    expect(wrapper.find("#done").exists()).toBe(true);
    wrapper.unmount();
  });
});
