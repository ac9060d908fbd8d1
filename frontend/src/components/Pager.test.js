import { describe, expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import Pager from "./Pager.vue";

const meta = (current_page, last_page) => ({
  current_page,
  last_page,
  from: 21,
  to: 40,
  total: 57,
});

describe("Pager", () => {
  it.each([
    ["no meta", null],
    ["a single page", meta(1, 1)],
  ])("draws nothing for %s", (_, m) => {
    expect(
      mount(Pager, { props: { meta: m } })
        .find("nav")
        .exists(),
    ).toBe(false);
  });

  it.each([
    ["the first page", 1, [true, false], 2],
    ["a middle page", 2, [false, false], 3],
    ["the last page", 3, [false, true], null],
  ])("on %s", async (_, page, disabled, next) => {
    const wrapper = mount(Pager, { props: { meta: meta(page, 3) } });
    expect(wrapper.text()).toContain("21–40 dari 57");
    const [prev, nextButton] = wrapper.findAll("button");
    expect([prev.text(), nextButton.text()]).toEqual(["‹ Sebelumnya", "Berikutnya ›"]);
    expect([prev, nextButton].map((b) => b.element.disabled)).toEqual(disabled);
    await nextButton.trigger("click");
    await prev.trigger("click");
    const wanted = [next, page > 1 ? page - 1 : null].filter((n) => n !== null);
    expect(wrapper.emitted("page")?.map(([n]) => n) ?? []).toEqual(wanted);
  });
});
