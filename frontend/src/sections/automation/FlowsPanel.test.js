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

const flow = (fields) => ({
  id: "f1",
  name: "Lama",
  device_jid: "",
  enabled: false,
  schedule: "hours",
  trigger: ["promo"],
  nodes: [{ id: "n1", type: "end" }],
  ...fields,
});

it("the switch sends the service's current copy of the flow, not the shown row", async () => {
  const lists = [
    [flow()],
    [
      flow({
        name: "Diubah rekan",
        nodes: [
          { id: "n1", type: "end" },
          { id: "n2", type: "end" },
        ],
      }),
    ],
  ];
  const service = fakeService({
    "GET /api/org/flows": () => lists.shift() ?? [],
    "GET /api/wa/devices": () => [],
    "PUT /api/org/flows/f1": () => null,
  });
  const { setOrgs } = await import("../../stores/org.js");
  setOrgs([{ id: "o1", is_owner: true }], "o1");
  const { default: FlowsPanel } = await import("./FlowsPanel.vue");
  wrapper = mount(FlowsPanel);
  await flushPromises();
  expect(wrapper.get("tbody tr").text()).toContain("Hanya saat jam kerja");

  await wrapper.get("input[type=checkbox]").trigger("change");
  await flushPromises();
  const [put] = service.sent("PUT", "/api/org/flows/f1");
  expect(put.body).toEqual({
    name: "Diubah rekan",
    device_jid: "",
    enabled: true,
    schedule: "hours",
    trigger: ["promo"],
    nodes: [
      { id: "n1", type: "end" },
      { id: "n2", type: "end" },
    ],
  });
  expect(wrapper.get("tbody tr").text()).toContain("Diubah rekan");
  expect(wrapper.get("input[type=checkbox]").element.checked).toBe(true);
});
