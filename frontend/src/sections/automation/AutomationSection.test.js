import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { KeepAlive, defineComponent, h, ref } from "vue";
import { removeFakeHost } from "../../testing/fakeHost.js";
import { fakeService } from "./testService.js";

// The first mount compiles the screen; on a busy machine that alone can take seconds.
vi.setConfig({ testTimeout: 20_000 });

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  removeFakeHost();
});

const FLOW = {
  id: "f1",
  name: "Sapa",
  device_jid: "",
  enabled: true,
  schedule: "always",
  trigger: ["halo"],
  escape: ["agen"],
  escape_hint: false,
  escape_hint_text: "",
  escape_reply: "",
  escape_after_hours: "",
  nodes: [{ id: "n1", type: "message", text: "Hai" }],
};

const ORGS = (permissions) => [
  { id: "o1", is_owner: !permissions, permissions: permissions ?? [] },
  { id: "o2", is_owner: true },
];

// The section the way the shell holds it: kept alive while another section is shown.
async function mountSection(permissions) {
  fakeService({
    "GET /api/org/flows": () => [FLOW],
    "GET /api/org/auto-replies": () => [],
    "GET /api/wa/devices": () => [],
    "GET /api/org/cs-settings": () => ({}),
    "GET /api/org/flows/f1/live": () => ({ live: 0 }),
    "GET /api/org/flows/f1/stats": () => null,
  });
  const org = await import("../../stores/org.js");
  org.setOrgs(ORGS(permissions), "o1");
  const { default: AutomationSection } = await import("../AutomationSection.vue");
  const shown = ref(true);
  wrapper = mount(
    defineComponent({
      setup: () => () => h(KeepAlive, null, [shown.value ? h(AutomationSection) : h("p", "lain")]),
    }),
  );
  await flushPromises();
  return {
    shown,
    org,
    confirm: await import("../../stores/confirm.js"),
    guard: await import("../../stores/leaveGuard.js"),
  };
}

async function openFlow() {
  await wrapper
    .findAll("[role=tab]")
    .find((t) => t.text() === "Flow Chatbot")
    .trigger("click");
  await flushPromises();
  await wrapper
    .findAll("button")
    .find((b) => b.text() === "Sapa")
    .trigger("click");
  await flushPromises();
  await wrapper.get('input[name="flow-name"]').setValue("Sapa pelanggan");
}

describe("AutomationSection", () => {
  it.each([
    [["org.flow.manage"], [], "Sapa"],
    [
      ["org.auto-reply.manage", "org.flow.manage"],
      ["Balas Otomatis", "Flow Chatbot"],
      "Belum ada aturan",
    ],
    [["org.chat.read"], [], null],
  ])("with %j shows tabs %j and the first passing panel", async (permissions, tabs, table) => {
    await mountSection(permissions);
    expect(wrapper.findAll("[role=tab]").map((t) => t.text())).toEqual(tabs);
    expect(wrapper.find("h1").text()).toBe("Otomasi");
    if (table) expect(wrapper.get("table").text()).toContain(table);
    else expect(wrapper.find("table").exists()).toBe(false);
  });

  it("keeps an open flow page with its unsaved changes while another section is shown", async () => {
    const { shown } = await mountSection();
    await openFlow();
    shown.value = false;
    await flushPromises();
    shown.value = true;
    await flushPromises();
    expect(wrapper.get('input[name="flow-name"]').element.value).toBe("Sapa pelanggan");
    // The mark follows shortly after the edit.
    await vi.waitFor(() => expect(wrapper.text()).toContain("Belum disimpan"));
  });

  it("asks before another organisation drops unsaved changes; a clean page just goes", async () => {
    const { org, confirm, guard } = await mountSection();
    await openFlow();
    const asked = guard.mayLeave();
    await flushPromises();
    expect(confirm.confirmStore).toMatchObject({ open: true, title: "Belum disimpan" });
    confirm.closeConfirm(false);
    expect(await asked).toBe(false);
    expect(wrapper.find('input[name="flow-name"]').exists()).toBe(true);

    await wrapper.get('input[name="flow-name"]').setValue("Sapa");
    expect(await guard.mayLeave()).toBe(true);
    org.setOrgs(ORGS(), "o2");
    await flushPromises();
    expect(wrapper.find('input[name="flow-name"]').exists()).toBe(false);
    expect(wrapper.find("h1").text()).toBe("Otomasi");
  });
});
