import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { removeFakeHost } from "../../testing/fakeHost.js";
import { fakeService } from "./testService.js";

// The first mount compiles the screen; on a busy machine that alone can take seconds.
vi.setConfig({ testTimeout: 20_000 });

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  vi.useRealTimers();
  removeFakeHost();
});

const nodes = [
  { id: "a", type: "ask", text: "Nama?", save: "nama", validate: "text" },
  { id: "b", type: "message", text: "Hai" },
];

async function mountSim(answers) {
  vi.useFakeTimers();
  const queue = [...answers];
  const service = fakeService({
    "POST /api/org/flows/simulate": () => {
      const next = queue.shift();
      if (next instanceof Error) throw next;
      return next;
    },
  });
  const { default: FlowSimulator } = await import("./FlowSimulator.vue");
  wrapper = mount(FlowSimulator, {
    props: { name: " toko", trigger: ["beli"], escape: ["cs"], nodes },
  });
  return service;
}

async function say(text) {
  await wrapper.get("input").setValue(text);
  await wrapper.get("form").trigger("submit");
  await flushPromises();
  await vi.runAllTimersAsync();
  await flushPromises();
}

const entries = () =>
  wrapper
    .findAll(".msg")
    .map((m) => [m.classes().find((c) => ["in", "out", "sys"].includes(c)), m.get(".text").text()]);
const logLines = () =>
  wrapper.findAll(".log li").map((l) => l.text().replace(/^\d\d[.:]\d\d /, ""));

describe("FlowSimulator", () => {
  it("plays a started flow: replies with markup shown as text, saved answers and the bot's place", async () => {
    const { sent } = await mountSim([
      {
        steps: [{ kind: "reply", text: 'Halo *kak* <img src=x onerror="alert(1)">' }],
        state: { node_id: "a", vars: {} },
      },
      {
        steps: [
          { kind: "saved", var: "nama", value: "Rina" },
          { kind: "reply", text: "Hai" },
          { kind: "end", text: "finished" },
        ],
        state: null,
      },
    ]);
    expect(wrapper.get(".avatar").text()).toBe("T");
    await say("  mau beli  ");
    expect(sent("POST", "/api/org/flows/simulate")[0].body).toMatchObject({
      text: "mau beli",
      state: null,
      trigger: ["beli"],
    });
    const reply = wrapper.findAll(".msg.in")[0];
    expect(reply.find("img").exists()).toBe(false);
    expect(reply.get("b").text()).toBe("kak");
    expect(reply.get(".text").text()).toBe('Halo kak <img src=x onerror="alert(1)">');
    expect(wrapper.emitted("active").at(-1)).toEqual(["a"]);
    expect(wrapper.findAll(".chip").map((c) => c.text())).toEqual(["Rina", "cs"]);

    await say("Rina");
    expect(sent("POST", "/api/org/flows/simulate")[1].body.state).toEqual({
      node_id: "a",
      vars: {},
    });
    expect(entries()).toEqual([
      ["out", "mau beli"],
      ["in", 'Halo kak <img src=x onerror="alert(1)">'],
      ["out", "Rina"],
      ["in", "Hai"],
    ]);
    expect(logLines()).toEqual([
      "Flow dimulai (kata pemicu cocok)",
      "Disimpan: nama = Rina",
      "Flow selesai, sesi ditutup",
    ]);
    expect(wrapper.emitted("active").at(-1)).toEqual([null]);
  });

  it("no match goes to the inbox without a start line; a failure keeps the state", async () => {
    await mountSim([{ steps: [{ kind: "nomatch" }], state: null }, new Error("x")]);
    await say("halo");
    await say("lagi");
    expect(entries()).toEqual([
      ["out", "halo"],
      ["sys", "Tidak ada flow yang cocok. Pesan ini masuk ke inbox tim."],
      ["out", "lagi"],
      ["sys", "Simulasi gagal. Periksa isi flow lalu coba lagi."],
    ]);
    expect(logLines()).toEqual(["Tidak ada kata pemicu yang cocok, pesan masuk ke inbox tim"]);
  });

  it("restarts when steps move, not when a text changes", async () => {
    await mountSim([
      { steps: [{ kind: "reply", text: "Nama?" }], state: { node_id: "a", vars: {} } },
    ]);
    await say("beli");
    await wrapper.setProps({ nodes: [{ ...nodes[0], text: "Siapa namanya?" }, nodes[1]] });
    expect(entries()).toHaveLength(2);
    await wrapper.setProps({ nodes: [nodes[1], nodes[0]] });
    expect(entries()).toEqual([["sys", "Flow diubah, simulasi diulang."]]);
    expect(wrapper.emitted("active").at(-1)).toEqual([null]);
  });
});
