import { afterEach, describe, expect, test } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { KeepAlive, defineComponent, h, ref } from "vue";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";
import { expectPickerAsks, pickerLetsGo } from "../pickerAsks.testkit.js";

const SHOP = "6281234567890@s.whatsapp.net";
const HALL = "6285711223344@s.whatsapp.net";
const DEFAULTS = {
  name: "Asisten",
  business_name: "Toko Kami",
  business_description: "",
  tone: "santai",
  opener: "Halo",
  handover_text: "Sebentar",
  off_topic_text: "Maaf",
  instructions: "",
  max_replies_per_hour: 20,
  knowledge_source: "both",
};
let wrapper;

afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
  document.body.innerHTML = "";
});

function settings(extra = {}) {
  return {
    configured: true,
    defaults: DEFAULTS,
    settings: { ...DEFAULTS, name: "Sekar", business_name: "", tone: "", knowledge_source: "" },
    devices: [
      {
        ...DEFAULTS,
        name: "",
        opener: "Hai",
        device_jid: SHOP,
        enabled: true,
        tone: "",
        knowledge_source: "",
      },
    ],
    usage: {},
    limits: {},
    playground_left: 5,
    credits: 10,
    ...extra,
  };
}

async function start(answers = {}) {
  const all = {
    "GET /api/org/ai/settings": () => settings(),
    "GET /api/wa/devices": () => [
      { jid: SHOP, name: "CS Toko", push_name: "" },
      { jid: HALL, name: "", push_name: "" },
    ],
    "PUT /api/org/ai/device-settings": () => null,
    "GET /api/org/ai/replies": () => [],
    ...answers,
  };
  const host = installFakeHost({
    Call: (method, path, query, body) => {
      const answer = all[`${method} ${path}`];
      if (!answer) throw `tidak ada: ${method} ${path}`;
      return { data: answer(body ? JSON.parse(body) : null, query) };
    },
  });
  const core = await import("../../core.js");
  core.setOrgs([{ id: "o1", name: "Toko", is_owner: true }], "o1");
  const { default: Section } = await import("../AiSection.vue");
  const shown = ref(true);
  const Shell = defineComponent(
    () => () =>
      h(KeepAlive, null, [shown.value ? h(Section, { user: { id: 1 } }) : h("p", "lain")]),
  );
  wrapper = mount(Shell, { attachTo: document.body });
  await flushPromises();
  return { host, core, shown };
}

const sent = (host, method, path) =>
  host.calls.filter((c) => c.method === "Call" && c.args[0] === method && c.args[1] === path);
const button = (text) => wrapper.findAll("button").find((b) => b.text() === text);

describe("AI settings", () => {
  test("a device form inherits placeholders; switching a device on sends its whole set", async () => {
    const { host } = await start();
    await wrapper.find("#ai-target").setValue(SHOP);
    await flushPromises();
    expect(wrapper.find("#ai-name").attributes("placeholder")).toBe("Sekar");
    expect(wrapper.find("#ai-business").attributes("placeholder")).toBe("Toko Kami");
    expect(wrapper.find("#ai-opener").element.value).toBe("Hai");
    expect(wrapper.find("#ai-tone option").text()).toBe(
      'Ikuti default (Santai sopan (sapaan "kak"))',
    );

    const boxes = wrapper.findAll('.card input[type="checkbox"]');
    await boxes[0].setValue(false);
    await boxes[1].setValue(true);
    await flushPromises();
    const bodies = sent(host, "PUT", "/api/org/ai/device-settings").map((c) =>
      JSON.parse(c.args[3]),
    );
    expect(bodies[0]).toMatchObject({
      device_jid: SHOP,
      enabled: false,
      opener: "Hai",
      max_replies_per_hour: 20,
    });
    expect(bodies[1]).toMatchObject({
      device_jid: HALL,
      enabled: true,
      max_replies_per_hour: 0,
      opener: "",
    });
  });

  test("the organisation picker asks before unsaved settings go", async () => {
    const { core } = await start();
    expect(await pickerLetsGo()).toBe(true);
    await wrapper.find("#ai-name").setValue("Ayu");
    await expectPickerAsks(core);
  });

  test("unsaved edits survive the screen being shown again; switching target asks first", async () => {
    const { host, core, shown } = await start();
    await wrapper.find("#ai-name").setValue("Ayu");
    shown.value = false;
    await flushPromises();
    shown.value = true;
    await flushPromises();
    expect(wrapper.find("#ai-name").element.value).toBe("Ayu");
    expect(sent(host, "GET", "/api/org/ai/settings").length).toBeGreaterThan(0);

    await wrapper.find("#ai-target").setValue(SHOP);
    expect(core.confirmStore.open).toBe(true);
    core.closeConfirm(false);
    await flushPromises();
    expect(wrapper.find("#ai-target").element.value).toBe("");
    expect(wrapper.find("#ai-name").element.value).toBe("Ayu");

    await wrapper.find("#ai-target").setValue(SHOP);
    core.closeConfirm(true);
    await flushPromises();
    expect(wrapper.find("#ai-name").element.value).toBe("");

    // Without edits the screen reloads when shown again.
    const before = sent(host, "GET", "/api/org/ai/settings").length;
    shown.value = false;
    await flushPromises();
    shown.value = true;
    await flushPromises();
    expect(sent(host, "GET", "/api/org/ai/settings").length).toBeGreaterThan(before);
  });

  test("the reply limit stores 0 when cleared and shows the inherited value", async () => {
    const { host, core } = await start({ "PUT /api/org/ai/settings": () => null });
    const limit = wrapper.find("#ai-limit");
    expect(limit.element.value).toBe("20");
    await limit.setValue("");
    expect(limit.attributes("placeholder")).toBe("20");
    await button("Simpan").trigger("click");
    await flushPromises();
    const [put] = sent(host, "PUT", "/api/org/ai/settings").map((c) => JSON.parse(c.args[3]));
    expect(put).toMatchObject({ name: "Sekar", tone: "santai", max_replies_per_hour: 0 });
    expect(core.toastList.map((t) => t.text)).toContain("Pengaturan asisten disimpan");
  });
});

describe("playground and history", () => {
  test("an answer without messages shows one silent bubble; a spent quota closes the input", async () => {
    await start({
      "POST /api/org/ai/playground": () => ({
        messages: [],
        action: "greeting",
        faqs: 2,
        chunks: [],
        min_score: 0.5,
        input_tokens: 0,
        playground_left: 0,
      }),
    });
    await button("Playground").trigger("click");
    await flushPromises();
    const input = wrapper.find('input[aria-label="Pesan uji coba"]');
    await input.setValue("Halo");
    await wrapper.find("form.compose").trigger("submit");
    await flushPromises();
    expect(wrapper.text()).toContain("(tidak membalas)");
    expect(wrapper.text()).toContain("Sisa uji coba gratis hari ini: 0");
    expect(input.element.disabled).toBe(true);
    expect(wrapper.text()).toContain("Semua FAQ (2) ikut dibaca AI.");
  });

  test.each([
    [49, false],
    [50, true],
  ])("a history page of %i offers older ones: %s", async (n, more) => {
    const page = Array.from({ length: n }, (_, i) => ({
      id: 100 - i,
      action: "answer",
      chat_jid: "62811@s",
      created_at: "2026-03-01T00:00:00Z",
      credits: 1,
      question: "q",
      reply: "r",
      reason: "x",
      input_tokens: 0,
    }));
    await start({ "GET /api/org/ai/replies": () => page });
    await button("Riwayat").trigger("click");
    await flushPromises();
    expect(Boolean(button("Muat lebih lama"))).toBe(more);
  });
});
