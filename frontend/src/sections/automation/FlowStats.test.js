import { afterEach, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { removeFakeHost } from "../../testing/fakeHost.js";
import { deferred, fakeService } from "./testService.js";

// The first mount compiles the screen; on a busy machine that alone can take seconds.
vi.setConfig({ testTimeout: 20_000 });

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  removeFakeHost();
});

const nodes = [{ id: "n1", type: "ask", text: "Nama?" }];
const PATH = "GET /api/org/flows/f1/stats";

async function mountStats(route) {
  const service = fakeService({ [PATH]: route });
  const { default: FlowStats } = await import("./FlowStats.vue");
  wrapper = mount(FlowStats, { props: { flowId: "f1", nodes } });
  await flushPromises();
  return service;
}

it("shows the tiles with shares and the drop-off rows for the default 30 days", async () => {
  const { requests } = await mountStats(() => ({
    started: 8,
    completed: 3,
    to_agent: 1,
    abandoned: 4,
    in_progress: 0,
    drop_off: [{ node_id: "n1", abandoned: 4, escaped: 0 }],
  }));
  expect(requests[0].query).toEqual({ range: "30d" });
  expect(wrapper.findAll(".tile").map((t) => t.text())).toEqual([
    "Dimulai8",
    "Selesai338%",
    "Ke tim113%",
    "Berhenti menjawab450%",
    "Sedang berjalan0",
  ]);
  expect(wrapper.get(".row .label").text()).toBe("1. Tanya · Nama?");
});

it("a failed call shows an error line, not the quiet-period text", async () => {
  await mountStats(() => {
    throw new Error("Server sedang tidak dapat dihubungi");
  });
  expect(wrapper.get("[role=alert]").text()).toBe(
    "Statistik tidak bisa dimuat: Server sedang tidak dapat dihubungi",
  );
  expect(wrapper.text()).not.toContain("Belum ada chat yang masuk");
  expect(wrapper.findAll(".tile .value").map((v) => v.text())).toEqual(["—", "—", "—", "—", "—"]);
});

it("drops the answer of a range chip that is no longer selected", async () => {
  const slow = deferred();
  await mountStats(({ query }) =>
    query.range === "7d"
      ? slow.promise
      : { started: 90, completed: 0, to_agent: 0, abandoned: 0, in_progress: 0, drop_off: [] },
  );
  await wrapper
    .findAll(".chip")
    .find((c) => c.text() === "7 hari")
    .trigger("click");
  await wrapper
    .findAll(".chip")
    .find((c) => c.text() === "90 hari")
    .trigger("click");
  await flushPromises();
  slow.resolve({
    started: 7,
    completed: 0,
    to_agent: 0,
    abandoned: 0,
    in_progress: 0,
    drop_off: [],
  });
  await flushPromises();
  expect(wrapper.get(".tile .value").text()).toBe("90");
  expect(wrapper.get(".empty").text()).toBe("Belum ada chat yang berhenti di tengah. Bagus.");
});
