import { expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import JumpSelect from "./JumpSelect.vue";
import { jumpLabel } from "./flowDoc.js";

const nodes = [
  { id: "a", type: "condition" },
  { id: "b", type: "message", text: "Halo" },
  { id: "c", type: "end" },
];

it("lists every other step once used, and only the chosen one before", async () => {
  const wrapper = mount(JumpSelect, {
    props: { nodes, self: "a", label: "Jika ya, lanjut ke", labelOf: jumpLabel, modelValue: "c" },
  });
  const labels = () => wrapper.findAll("option").map((o) => o.text());
  expect(labels()).toEqual(["Langkah berikutnya", "3. Selesai"]);
  expect(wrapper.get("select").element.value).toBe("c");
  await wrapper.get("select").trigger("focus");
  expect(labels()).toEqual(["Langkah berikutnya", "2. Pesan · Halo", "3. Selesai"]);
  await wrapper.get("select").setValue("b");
  expect(wrapper.emitted("update:modelValue").at(-1)).toEqual(["b"]);
});
