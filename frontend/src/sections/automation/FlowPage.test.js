import { afterEach, describe, expect, it, vi } from "vitest";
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

const saved = {
  id: "f1",
  name: "Tanya nama",
  device_jid: "",
  enabled: true,
  schedule: "always",
  trigger: ["halo"],
  escape: ["agen"],
  escape_hint: false,
  escape_hint_text: "",
  escape_reply: "",
  escape_after_hours: "",
  nodes: [
    { id: "n1", type: "message", text: "Halo" },
    { id: "n2", type: "end" },
  ],
};

async function openPage(live, { nodes = saved.nodes, attachTo } = {}) {
  const service = fakeService({
    "GET /api/org/flows": () => [{ ...saved, nodes }],
    "GET /api/wa/devices": () => [],
    "GET /api/org/cs-settings": () => ({ business_hours: { enabled: true } }),
    "GET /api/org/flows/f1/live": live,
    "PUT /api/org/flows/f1": ({ body }) => ({ id: "f1", ...body }),
    "GET /api/org/flows/f1/stats": () => null,
  });
  const confirm = await import("../../stores/confirm.js");
  const { default: FlowPage } = await import("./FlowPage.vue");
  wrapper = mount(FlowPage, { props: { id: "f1" }, attachTo });
  await flushPromises();
  return { service, confirm };
}

const button = (text) => wrapper.findAll("button").find((b) => b.text() === text);

describe("saving a flow with a deleted step", () => {
  it.each([
    [
      "the live count fails",
      () => {
        throw new Error("putus");
      },
      "Jumlah chat yang sedang berjalan di flow ini tidak bisa dicek. Chat yang sedang berada di langkah yang dihapus akan diserahkan ke tim. Lanjutkan?",
    ],
    [
      "chats are live",
      () => ({ live: 2 }),
      "2 chat sedang berjalan di flow ini. Chat yang sedang berada di langkah yang dihapus akan diserahkan ke tim. Lanjutkan?",
    ],
  ])("asks first when %s; no stops the save", async (_, live, body) => {
    const { service, confirm } = await openPage(live);
    await wrapper.get('[aria-label="Hapus langkah 2"]').trigger("click");
    // The mark follows shortly after the edit.
    await vi.waitFor(() => expect(wrapper.text()).toContain("Belum disimpan"));
    await button("Simpan").trigger("click");
    await flushPromises();
    expect(confirm.confirmStore).toMatchObject({
      open: true,
      title: "Simpan dan hapus langkah?",
      body,
    });
    confirm.closeConfirm(false);
    await flushPromises();
    expect(service.sent("PUT", "/api/org/flows/f1")).toHaveLength(0);

    await button("Simpan").trigger("click");
    await flushPromises();
    confirm.closeConfirm(true);
    await flushPromises();
    const [put] = service.sent("PUT", "/api/org/flows/f1");
    expect(put.body.nodes).toEqual([{ id: "n1", type: "message", text: "Halo" }]);
    expect("id" in put.body).toBe(false);
    expect(wrapper.text()).not.toContain("Belum disimpan");
  });

  it("saves at once when no chat is inside the flow", async () => {
    const { service, confirm } = await openPage(() => ({ live: 0 }));
    await wrapper.get('[aria-label="Hapus langkah 1"]').trigger("click");
    await button("Simpan").trigger("click");
    await flushPromises();
    expect(confirm.confirmStore.open).toBe(false);
    expect(service.sent("PUT", "/api/org/flows/f1")).toHaveLength(1);
  });
});

it("an example loaded into a saved flow gets fresh step ids, and undo brings the old texts back", async () => {
  await openPage(() => ({ live: 0 }));
  const select = wrapper.get('select[aria-label="Muat contoh"]');
  await select.setValue("blank");
  await select.trigger("change");
  const ids = [...wrapper.findAll("[data-node]")].map((n) => n.attributes("data-node"));
  expect(ids).toHaveLength(2);
  expect(ids).not.toContain("n1");
  expect(ids).not.toContain("n2");
  expect(wrapper.get('input[data-var][maxlength="500"]').element.value).toBe(
    "Ketik {{kata}} kapan saja untuk bicara dengan tim kami.",
  );
  await button("↶ Urungkan").trigger("click");
  expect(wrapper.findAll("[data-node]").map((n) => n.attributes("data-node"))).toEqual([
    "n1",
    "n2",
  ]);
  expect(wrapper.find('input[data-var][maxlength="500"]').exists()).toBe(false);
  expect(wrapper.text()).not.toContain("Belum disimpan");
});

describe("undoing a deleted step", () => {
  const four = ["n1", "n2", "n3", "n4"].map((id) => ({ id, type: "message", text: id }));
  // The steps area read top to bottom: step ids and where the deletion notice stands.
  const order = () =>
    wrapper
      .findAll(".steps > [data-node], .steps > .banner")
      .map((el) => el.attributes("data-node") ?? "banner");

  it.each([
    [1, ["banner", "n2", "n3", "n4"]],
    [3, ["n1", "n2", "banner", "n4"]],
    [4, ["n1", "n2", "n3", "banner"]],
  ])(
    "step %i: the notice takes the step's place and the keyboard lands on it",
    async (n, shown) => {
      await openPage(() => ({ live: 0 }), { nodes: four, attachTo: document.body });
      await wrapper.get(`[aria-label="Hapus langkah ${n}"]`).trigger("click");
      await flushPromises();
      expect(order()).toEqual(shown);
      const banner = wrapper.get(".steps > .banner");
      expect(banner.text()).toBe(`Langkah ${n} dihapus. Urungkan`);
      expect(document.activeElement).toBe(banner.get("button").element);

      await banner.get("button").trigger("click");
      await flushPromises();
      expect(order()).toEqual(["n1", "n2", "n3", "n4"]);
      expect(document.activeElement?.getAttribute("aria-label")).toBe(`Hapus langkah ${n}`);
    },
  );
});
