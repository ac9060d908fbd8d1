import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { expandSpintax } from "../src/routes/automation-spintax.js";
import { LOOP_LIMIT, simulate } from "../src/routes/automation-engine.js";
import { AGENT, BATIK, KLINIK, assertFailure, useSim } from "./support/sim.js";

const api = useSim();

async function owner(org = BATIK) {
  const { access_token: token } = await api.login();
  const call = async (method, path, json) => {
    const res = await api.request(method, path, { token, org, json });
    return { ...res, data: res.body?.payload?.data };
  };
  return { token, call };
}

const rule = (fields = {}) => ({
  device_jid: "",
  type: "keyword",
  keywords: ["harga"],
  match_mode: "contains",
  schedule: { days: [1, 2, 3, 4, 5], start: "08:00", end: "17:00" },
  timezone: "Asia/Jakarta",
  use_business_hours: false,
  options: [],
  text: "Halo",
  cooldown_minutes: 0,
  enabled: true,
  ...fields,
});

const flowDoc = (fields = {}) => ({
  name: "Tes",
  device_jid: "",
  enabled: true,
  schedule: "always",
  trigger: ["Halo "],
  escape: ["agen"],
  escape_hint: false,
  escape_hint_text: "",
  escape_reply: "Disambungkan.",
  escape_after_hours: "",
  nodes: [{ id: "a", type: "message", text: "Hai" }],
  ...fields,
});

describe("auto replies", () => {
  test("create, list, change and delete a rule; other organisations never see it", async () => {
    const { call } = await owner();
    const created = await call(
      "POST",
      "/api/org/auto-replies",
      rule({ text: "Harga ada di katalog" }),
    );
    assert.equal(created.status, 200, created.text);
    const id = created.data.id;
    const patched = await call("PATCH", `/api/org/auto-replies/${id}`, rule({ enabled: false }));
    assert.equal(patched.data.enabled, false);
    const list = (await call("GET", "/api/org/auto-replies")).data;
    assert.deepEqual(
      list.find((r) => r.id === id),
      { id, ...rule({ enabled: false }) },
    );
    const klinik = await owner(KLINIK);
    assert.equal((await klinik.call("GET", "/api/org/auto-replies")).data.length, 0);
    assert.equal((await klinik.call("DELETE", `/api/org/auto-replies/${id}`)).status, 404);
    assert.equal((await call("DELETE", `/api/org/auto-replies/${id}`)).status, 200);
    assert.ok(!(await call("GET", "/api/org/auto-replies")).data.some((r) => r.id === id));
  });

  test("refuses unsound rules field by field", async () => {
    const { call } = await owner();
    for (const [fields, key] of [
      [{ text: "   " }, "text"],
      [{ keywords: [] }, "keywords"],
      [{ type: "menu", options: [] }, "options"],
      [{ type: "bogus" }, "type"],
      [{ cooldown_minutes: 10081 }, "cooldown_minutes"],
      [{ type: "away", schedule: { days: [], start: "08:00", end: "17:00" } }, "schedule"],
      [{ device_jid: "6281398765432@s.whatsapp.net" }, "device_jid"],
    ]) {
      const res = await call("POST", "/api/org/auto-replies", rule(fields));
      assert.equal(res.status, 422, JSON.stringify(fields));
      assert.ok(key in res.body.errors, `${key} in ${JSON.stringify(res.body.errors)}`);
    }
  });

  test("a menu keeps its choices, other types store none", async () => {
    const { call } = await owner();
    const options = [{ key: "1", label: "Harga", reply: "Rp 10.000" }];
    const menu = await call("POST", "/api/org/auto-replies", rule({ type: "menu", options }));
    assert.deepEqual(menu.data.options, options);
    const keyword = await call("POST", "/api/org/auto-replies", rule({ options }));
    assert.deepEqual(keyword.data.options, []);
  });

  test("preview expands spintax into different samples and needs a text", async () => {
    const { call } = await owner();
    const res = await call("POST", "/api/org/auto-replies/preview", {
      text: "{Halo|Hai} {{nama|Kak}}",
    });
    assert.ok(res.data.samples.length >= 1);
    for (const sample of res.data.samples) assert.match(sample, /^(Halo|Hai) Kak$/);
    assert.equal(new Set(res.data.samples).size, res.data.samples.length);
    assert.equal((await call("POST", "/api/org/auto-replies/preview", { text: "" })).status, 422);
  });

  for (const [text, name, picks, out] of [
    ["{a|b|c}", "", [0.99], "c"],
    ["{Halo {kak|bos}|Hai}!", "", [0.9, 0.1], "Halo bos!"],
    ["{{nama|Kak}} {{nama}}", "Rina", [], "Rina Rina"],
    ["{{nama|Kak}}, {x}", "  ", [], "Kak, x"],
    ["tanpa kurung", "", [], "tanpa kurung"],
  ]) {
    test(`spintax ${text} → ${out}`, () => {
      const random = () => picks.shift() ?? 0;
      assert.equal(expandSpintax(text, { name, random }), out);
    });
  }

  test("rules need the auto-reply right", async () => {
    const { access_token: token } = await api.login(AGENT);
    const res = await api.request("GET", "/api/org/auto-replies", { token, org: BATIK });
    assert.equal(res.status, 403);
  });
});

describe("flows", () => {
  test("save normalises words, keeps unknown keys, duplicates off and deletes", async () => {
    const { call } = await owner();
    const created = await call(
      "POST",
      "/api/org/flows",
      flowDoc({ color: "blue", escape: ["AGEN", "agen"] }),
    );
    assert.equal(created.status, 200, created.text);
    const { id } = created.data;
    assert.deepEqual(created.data.trigger, ["halo"]);
    assert.deepEqual(created.data.escape, ["agen"]);
    assert.equal(created.data.color, "blue");

    const { id: _, ...doc } = created.data;
    const put = await call("PUT", `/api/org/flows/${id}`, { ...doc, enabled: false });
    assert.equal(put.data.enabled, false);
    assert.equal(put.data.color, "blue");

    const copy = (await call("POST", `/api/org/flows/${id}/duplicate`)).data;
    assert.equal(copy.name, "Tes (salinan)");
    assert.equal(copy.enabled, false);
    assert.notEqual(copy.id, id);
    assert.deepEqual(copy.nodes, doc.nodes);

    assert.equal((await call("DELETE", `/api/org/flows/${id}`)).status, 200);
    const ids = (await call("GET", "/api/org/flows")).data.map((f) => f.id);
    assert.ok(ids.includes(copy.id) && !ids.includes(id));
    assertFailure(await call("PUT", `/api/org/flows/${id}`, doc), 404, "Flow tidak ditemukan");
  });

  test("refuses unsound documents", async () => {
    const { call } = await owner();
    for (const [fields, key] of [
      [{ name: " " }, "name"],
      [{ trigger: [] }, "trigger"],
      [{ nodes: [] }, "nodes"],
      [
        {
          nodes: [
            { id: "a", type: "message" },
            { id: "a", type: "end" },
          ],
        },
        "nodes.1.id",
      ],
      [{ nodes: [{ id: "a", type: "dance" }] }, "nodes.0.type"],
      [{ nodes: [{ id: "a", type: "choice", options: [{ label: "x" }] }] }, "nodes.0.options"],
      [{ escape: ["a", "b", "c", "d", "e", "f"] }, "escape"],
    ]) {
      const res = await call("POST", "/api/org/flows", flowDoc(fields));
      assert.equal(res.status, 422, JSON.stringify(fields));
      assert.ok(key in res.body.errors, `${key} in ${JSON.stringify(res.body.errors)}`);
    }
  });

  test("live counts and statistics by range, with drop-off per step", async () => {
    const { call } = await owner();
    assert.deepEqual((await call("GET", "/api/org/flows/f-batik-order/live")).data, { live: 3 });
    const month = (await call("GET", "/api/org/flows/f-batik-order/stats?range=30d")).data;
    const week = (await call("GET", "/api/org/flows/f-batik-order/stats?range=7d")).data;
    assert.equal(month.started, 128);
    assert.ok(week.started < month.started);
    assert.deepEqual(month.drop_off[0], { node_id: "n2", abandoned: 21, escaped: 6 });
    assert.equal((await call("GET", "/api/org/flows/f-batik-order/stats?range=1y")).status, 422);
    const fresh = (await call("POST", "/api/org/flows", flowDoc())).data;
    const empty = (await call("GET", `/api/org/flows/${fresh.id}/stats?range=30d`)).data;
    assert.deepEqual(empty, {
      started: 0,
      completed: 0,
      to_agent: 0,
      abandoned: 0,
      in_progress: 0,
      drop_off: [],
    });
    const rows = (await call("GET", "/api/org/flow-stats?range=30d")).data;
    assert.deepEqual(
      rows.find((r) => r.flow_id === "f-batik-order"),
      {
        flow_id: "f-batik-order",
        name: "Cek pesanan",
        enabled: true,
        started: 128,
        completed: 0,
        to_agent: 81,
        abandoned: 35,
        in_progress: 12,
      },
    );
  });

  test("a file is uploaded once and served by its key to its organisation only", async () => {
    const { token, call } = await owner();
    const form = new FormData();
    form.append("file", new Blob([Buffer.from("PNGDATA")], { type: "image/png" }), "logo toko.png");
    const res = await fetch(`${api.sim.url}/api/org/flow-media`, {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "X-Organization": BATIK },
      body: form,
    });
    const file = (await res.json()).payload.data;
    assert.equal(file.name, "logo toko.png");
    assert.equal(file.mime, "image/png");
    const query = `?key=${encodeURIComponent(file.key)}&name=x&mime=image%2Fpng`;
    const got = await api.request("GET", `/api/org/flow-media${query}`, { token, org: BATIK });
    assert.equal(got.text, "PNGDATA");
    assert.equal(got.headers.get("content-type"), "image/png");
    const klinik = await api.request("GET", `/api/org/flow-media${query}`, { token, org: KLINIK });
    assert.equal(klinik.status, 404);
    assert.equal((await call("POST", "/api/org/flow-media", {})).status, 422);
  });
});

// The interpreter: one conversation is a list of customer messages and what each should give.
const shop = {
  trigger: ["beli"],
  escape: ["agen"],
  escape_hint: true,
  escape_hint_text: "Butuh orang? Balas {{kata}}",
  escape_reply: "Tunggu ya.",
  nodes: [
    { id: "m", type: "message", text: "Selamat datang" },
    { id: "q", type: "ask", text: "Nama?", save: "nama", validate: "text" },
    {
      id: "c",
      type: "choice",
      text: "Pilih, {{nama}}:",
      save: "produk",
      options: [
        { label: "Kaos", price: 50000 },
        { label: "Topi", price: 0 },
      ],
    },
    {
      id: "j",
      type: "ask",
      text: "Berapa?",
      save: "jumlah",
      validate: "number",
      min: 1,
      max: 20,
      error: "Angka 1-20 ya.",
    },
    { id: "k", type: "condition", var: "total", op: ">=", value: "200000", then: "big", else: "" },
    { id: "small", type: "message", text: "Total {{total}}" },
    { id: "e", type: "end" },
    { id: "big", type: "action", actions: [{ kind: "tag", tag: "grosir" }, { kind: "handover" }] },
  ],
};

function talk(flow, messages) {
  let state = null;
  return messages.map((text) => {
    const answer = simulate(flow, state, text);
    state = answer.state;
    return answer;
  });
}

const kinds = (answer) => answer.steps.map((s) => s.kind).join(" ");
const replies = (answer) => answer.steps.filter((s) => s.kind === "reply").map((s) => s.text);

describe("flow interpreter", () => {
  test("walks replies, questions, choices, checks and a small order to its end", () => {
    const [start, name, choice, bad, qty] = talk(shop, ["Mau BELI dong", "Rina", "1", "abc", "2"]);
    assert.equal(kinds(start), "reply reply");
    assert.deepEqual(replies(start), ["Selamat datang\n\nButuh orang? Balas *agen*", "Nama?"]);
    assert.equal(start.state.node_id, "q");
    assert.deepEqual(name.steps[0], { kind: "saved", var: "nama", value: "Rina" });
    assert.deepEqual(replies(name), ["Pilih, Rina:\n1. Kaos\n2. Topi"]);
    assert.equal(choice.state.vars.harga, 50000);
    assert.deepEqual(bad.steps[0], { kind: "invalid", value: "abc" });
    assert.deepEqual(replies(bad), ["Angka 1-20 ya.\n\nButuh orang? Balas *agen*"]);
    assert.equal(bad.state.node_id, "j");
    assert.equal(kinds(qty), "saved check reply end");
    assert.deepEqual(qty.steps[1], {
      kind: "check",
      var: "total",
      op: ">=",
      value: "200000",
      pass: false,
    });
    assert.deepEqual(replies(qty), ["Total 100000"]);
    assert.deepEqual(qty.steps.at(-1), { kind: "end", text: "finished" });
    assert.equal(qty.state, null);
  });

  test("a big order jumps to the action step and hands over", () => {
    const last = talk(shop, ["beli", "Rina", "kaos", "5"]).at(-1);
    assert.equal(kinds(last), "saved check action action end");
    assert.deepEqual(last.steps[2].action, { kind: "tag", tag: "grosir" });
    assert.deepEqual(last.steps.at(-1), { kind: "end", text: "handover" });
  });

  for (const [what, flow, messages, lastKinds, reason] of [
    ["no trigger word", shop, ["halo"], "nomatch", null],
    ["escape word as a whole message", shop, ["beli", "Agen"], "reply end", "escaped"],
    ["escape word inside a sentence is an answer", shop, ["beli", "mau agen"], "saved reply", null],
    ["waiting step deleted meanwhile", shop, ["beli", "x"], "end", "node_missing"],
    [
      "a jump back without a question",
      {
        trigger: ["a"],
        nodes: [{ id: "x", type: "condition", var: "", op: "==", value: "", then: "x" }],
      },
      ["a"],
      null,
      "loop",
    ],
    [
      "a jump to a missing step",
      {
        trigger: ["a"],
        nodes: [{ id: "x", type: "condition", var: "v", op: "contains", value: "", then: "gone" }],
      },
      ["a"],
      "check end",
      "node_missing",
    ],
    [
      "running past the last step",
      { trigger: ["a"], nodes: [{ id: "x", type: "message", text: "ok" }] },
      ["a"],
      "reply end",
      "finished",
    ],
  ]) {
    test(what, () => {
      const answers = talk(flow, messages);
      let last = answers.at(-1);
      if (what.startsWith("waiting step deleted")) {
        last = simulate(
          { ...shop, nodes: shop.nodes.filter((n) => n.id !== "q") },
          answers[0].state,
          "x",
        );
      }
      if (lastKinds) assert.equal(kinds(last), lastKinds);
      if (reason) assert.deepEqual(last.steps.at(-1), { kind: "end", text: reason });
      if (reason === "loop")
        assert.ok(last.steps.filter((s) => s.kind === "check").length <= LOOP_LIMIT);
      if (reason || lastKinds === "nomatch") assert.equal(last.state, null);
    });
  }

  for (const [validate, good, bad] of [
    ["email", "rina@contoh.id", "rina@"],
    ["phone", "0812-3456-7890", "123"],
    ["date", "25/12/2026", "31/02/2026"],
    ["number", "20", "21"],
  ]) {
    test(`${validate} answers: "${good}" passes, "${bad}" is refused`, () => {
      const flow = {
        trigger: ["a"],
        nodes: [{ id: "q", type: "ask", text: "?", save: "v", validate, min: 1, max: 20 }],
      };
      const [start] = talk(flow, ["a"]);
      assert.equal(simulate(flow, start.state, good).steps[0].kind, "saved");
      assert.equal(simulate(flow, start.state, bad).steps[0].kind, "invalid");
    });
  }

  test("the simulation endpoint answers the interpreter's steps and state", async () => {
    const { call } = await owner();
    const res = await call("POST", "/api/org/flows/simulate", {
      ...shop,
      state: null,
      text: "beli",
    });
    assert.equal(res.status, 200, res.text);
    assert.equal(res.data.state.node_id, "q");
    const next = await call("POST", "/api/org/flows/simulate", {
      ...shop,
      state: res.data.state,
      text: "Rina",
    });
    assert.equal(next.data.state.vars.nama, "Rina");
    assert.equal((await call("POST", "/api/org/flows/simulate", { text: "x" })).status, 422);
  });
});
