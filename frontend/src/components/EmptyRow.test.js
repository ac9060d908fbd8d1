import { expect, it } from "vitest";
import { h } from "vue";
import { mount } from "@vue/test-utils";
import EmptyRow from "./EmptyRow.vue";

// The row inside a real table body, with an extra action in its slot.
const inTable = (props) =>
  mount({
    render: () =>
      h("table", [h("tbody", [h(EmptyRow, props, () => h("button", "Tambah kontak"))])]),
  });

it.each([
  ["loading", { loading: true, text: "Belum ada kontak." }, "Memuat…", false],
  ["empty, default text", {}, "Belum ada data.", true],
  ["empty, own text", { text: "Belum ada kontak." }, "Belum ada kontak.", true],
])("EmptyRow %s", (_, props, text, extra) => {
  const wrapper = inTable(props);
  expect(wrapper.get("td").text()).toContain(text);
  expect(wrapper.find("button").exists()).toBe(extra);
  expect(Number(wrapper.get("td").attributes("colspan"))).toBeGreaterThanOrEqual(1000);
});
