import { afterEach, describe, expect, it } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { askConfirm, confirmStore } from "../stores/confirm.js";
import ConfirmHost from "./ConfirmHost.vue";

afterEach(() => (document.body.innerHTML = ""));

async function ask(question) {
  const wrapper = mount(ConfirmHost, { attachTo: document.body });
  const answer = askConfirm(question);
  await flushPromises();
  return { wrapper, answer };
}

const button = (wrapper, text) => wrapper.findAll("button").find((b) => b.text() === text);

describe("ConfirmHost", () => {
  it.each([
    ["the ok button", (w) => button(w, "Hapus").trigger("click"), true],
    ["Batal", (w) => button(w, "Batal").trigger("click"), false],
    ["the close button", (w) => w.get('button[title="Tutup"]').trigger("click"), false],
    ["Escape", () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })), false],
  ])("answers through %s", async (_, act, expected) => {
    const { wrapper, answer } = await ask({
      title: "Hapus label?",
      body: "Label dicabut\ndari 3 chat.",
      ok: "Hapus",
      danger: true,
    });
    expect(wrapper.get(".confirm-body").text()).toBe("Label dicabut\ndari 3 chat.");
    expect(button(wrapper, "Hapus").classes()).toContain("danger");
    // A destructive question starts on the harmless answer.
    expect(document.activeElement.textContent.trim()).toBe("Batal");
    await act(wrapper);
    expect(await answer).toBe(expected);
    await flushPromises();
    expect(confirmStore.open).toBe(false);
    expect(wrapper.find('[role="dialog"]').exists()).toBe(false);
    wrapper.unmount();
  });

  it("leaves out an empty body and uses the default wording", async () => {
    const { wrapper, answer } = await ask({ title: "Tandai selesai?" });
    expect(wrapper.find(".confirm-body").exists()).toBe(false);
    expect(button(wrapper, "Ya").classes()).not.toContain("danger");
    expect(document.activeElement.textContent.trim()).toBe("Ya");
    await button(wrapper, "Ya").trigger("click");
    expect(await answer).toBe(true);
    wrapper.unmount();
  });
});
