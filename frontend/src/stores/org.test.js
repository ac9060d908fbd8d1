import { afterEach, describe, expect, it, vi } from "vitest";
import { KeepAlive, defineComponent, h, nextTick, ref } from "vue";
import { mount } from "@vue/test-utils";
import { currentOrg, hasPermission, onOrgReady, orgStore, setOrgs } from "./org.js";

const OWNER = { id: 1, name: "Toko Budi", is_owner: true, permissions: [] };
const AGENT = { id: 2, name: "Cabang", is_owner: false, permissions: ["org.chat.read"] };

afterEach(() => setOrgs([], ""));

describe("currentOrg", () => {
  it.each([
    ["no id", [OWNER, AGENT], "", null],
    ["an id not in the list", [OWNER], "9", null],
    ["a numeric id given as text", [OWNER, AGENT], "2", AGENT],
  ])("with %s", (_, list, id, expected) => {
    setOrgs(list, id);
    expect(currentOrg()).toEqual(expected);
  });
});

describe("hasPermission", () => {
  it.each([
    ["no current organisation", [OWNER], "", ["org.chat.read"], false],
    ["an owner with no permissions listed", [OWNER], 1, ["org.flow.manage"], true],
    ["an owner asking nothing", [OWNER], 1, [], true],
    ["an agent with the key", [AGENT], 2, ["org.chat.read"], true],
    ["an agent without the key", [AGENT], 2, ["org.device.manage"], false],
    ["an agent with one of several keys", [AGENT], 2, ["org.report.view", "org.chat.read"], true],
    ["an agent, keys in nested lists", [AGENT], 2, [["org.flow.manage", ["org.chat.read"]]], true],
    ["an agent, keys and lists mixed", [AGENT], 2, ["org.ai.manage", ["org.flow.manage"]], false],
    ["an agent asking nothing", [AGENT], 2, [], false],
  ])("for %s", (_, list, id, keys, expected) => {
    setOrgs(list, id);
    expect(hasPermission(...keys)).toBe(expected);
  });
});

describe("onOrgReady", () => {
  // A kept-alive screen using onOrgReady, and a switch that hides and shows it again.
  function mountScreen(loader) {
    const Screen = defineComponent({
      setup() {
        onOrgReady(loader);
        return () => h("p", "laporan");
      },
    });
    const Other = defineComponent({ render: () => h("p", "lain") });
    const shown = ref(true);
    const wrapper = mount({
      setup: () => () => h(KeepAlive, null, [shown.value ? h(Screen) : h(Other)]),
    });
    const toggle = async (value) => {
      shown.value = value;
      await nextTick();
    };
    return { wrapper, toggle };
  }

  it("loads at mount when an organisation is current, again on each new one and on re-show", async () => {
    setOrgs([OWNER, AGENT], 1);
    const loader = vi.fn();
    const { toggle } = mountScreen(loader);
    expect(loader).toHaveBeenCalledTimes(1); // the first showing does not load twice

    orgStore.id = 2;
    await nextTick();
    expect(loader).toHaveBeenCalledTimes(2);

    await toggle(false);
    await toggle(true);
    expect(loader).toHaveBeenCalledTimes(3);
  });

  it("waits for an organisation and never loads without one", async () => {
    setOrgs([], "");
    const loader = vi.fn();
    const { toggle } = mountScreen(loader);
    await toggle(false);
    await toggle(true);
    expect(loader).not.toHaveBeenCalled();

    setOrgs([AGENT], 2);
    await nextTick();
    expect(loader).toHaveBeenCalledTimes(1);

    orgStore.id = "";
    await nextTick();
    expect(loader).toHaveBeenCalledTimes(1);
  });

  it("stops following the organisation once the screen is gone", async () => {
    setOrgs([OWNER, AGENT], 1);
    const loader = vi.fn();
    const { wrapper } = mountScreen(loader);
    wrapper.unmount();
    orgStore.id = 2;
    await nextTick();
    expect(loader).toHaveBeenCalledTimes(1);
  });
});
