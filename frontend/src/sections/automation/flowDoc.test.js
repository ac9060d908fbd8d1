import { describe, expect, it } from "vitest";
import { exampleFlow } from "./examples.js";
import {
  UNDO_LIMIT,
  applyExample,
  deleteNode,
  newFlow,
  newNode,
  nodeWarnings,
  pushHistory,
  restoreSnapshot,
  snapshotOf,
  variablesAt,
  wholeNumber,
} from "./flowDoc.js";

const ask = (id, save, extra = {}) => ({
  id,
  type: "ask",
  text: "",
  save,
  validate: "text",
  ...extra,
});
const msg = (id, text) => ({ id, type: "message", text });
const choice = (id, save, prices = [0, 0]) => ({
  id,
  type: "choice",
  text: "",
  save,
  options: prices.map((price) => ({ label: "x", price })),
});
const cond = (id, v) => ({
  id,
  type: "condition",
  var: v,
  op: ">=",
  value: "1",
  then: "",
  else: "",
});

describe("nodeWarnings: documents → warnings per step", () => {
  it.each([
    ["clean flow", [ask("a", "nama"), msg("b", "Hai {{nama}}")], [[], []]],
    [
      "variable used before it is saved, warned once",
      [msg("a", "{{nama}} {{nama}} {{kota}}"), ask("b", "nama")],
      [
        [
          "Variabel {{nama}} belum disimpan di langkah sebelumnya",
          "Variabel {{kota}} belum disimpan di langkah sebelumnya",
        ],
        [],
      ],
    ],
    [
      "ask error text is checked after the question",
      [ask("a", "umur", { text: "{{x}}", error: "{{y}} {{x}}" })],
      [
        [
          "Variabel {{x}} belum disimpan di langkah sebelumnya",
          "Variabel {{y}} belum disimpan di langkah sebelumnya",
        ],
      ],
    ],
    [
      "two steps saving to the same name both warn",
      [ask("a", "jawaban"), choice("b", "jawaban")],
      [
        ['Nama variabel "jawaban" dipakai di langkah lain'],
        ['Nama variabel "jawaban" dipakai di langkah lain'],
      ],
    ],
    ["empty variable name", [ask("a", "")], [["Nama variabel masih kosong"]]],
    [
      "condition on a later or unknown variable",
      [cond("a", "nama"), ask("b", "nama"), cond("c", "nama"), cond("d", "")],
      [
        ["Pilih variabel yang diperiksa dari langkah sebelumnya"],
        [],
        [],
        ["Pilih variabel yang diperiksa dari langkah sebelumnya"],
      ],
    ],
    [
      "harga after a priced choice, total once a number is asked too",
      [
        choice("a", "menu", [0, 5000]),
        msg("b", "{{harga}} {{total}}"),
        ask("c", "jumlah", { validate: "number" }),
        msg("d", "{{total}}"),
      ],
      [[], ["Variabel {{total}} belum disimpan di langkah sebelumnya"], [], []],
    ],
    ["single braces and spaces are not variables", [msg("a", "{nama} {{ nama }}")], [[]]],
  ])("%s", (_, nodes, warnings) => {
    expect(nodes.map((_, i) => nodeWarnings(nodes, i))).toEqual(warnings);
  });
});

describe("variables", () => {
  it("follow node order, skip repeats and add harga/total last", () => {
    const nodes = [
      ask("a", "jumlah", { validate: "number" }),
      choice("b", "menu", [0, 1]),
      ask("c", "jumlah"),
    ];
    expect(variablesAt(nodes)).toEqual(["jumlah", "menu", "harga", "total"]);
    expect(variablesAt(nodes, 1)).toEqual(["jumlah"]);
  });

  it("the salon example offers harga after its choice step", () => {
    const { nodes } = exampleFlow("salon");
    expect(variablesAt(nodes, 2)).toEqual(["nama"]);
    expect(variablesAt(nodes, 3)).toEqual(["nama", "layanan", "harga"]);
  });
});

describe("newNode", () => {
  it("takes the first free variable name and a fresh id", () => {
    const nodes = [ask("a", "jawaban"), ask("b", "jawaban3")];
    const node = newNode("ask", nodes);
    expect(node).toMatchObject({
      type: "ask",
      save: "jawaban2",
      validate: "text",
      min: 1,
      max: 20,
      error: "",
    });
    expect(node.id).toMatch(/^n[0-9a-z]{6}$/);
    expect(newNode("choice", []).save).toBe("pilihan");
    expect(newNode("condition", nodes).var).toBe("jawaban");
    expect(newNode("condition", []).var).toBe("");
  });
});

describe("examples and undo", () => {
  it("loading an example gives its steps fresh ids, unlike the saved flow's", () => {
    const doc = { name: "Lama", nodes: [msg("n1", "a"), msg("n2", "b")] };
    applyExample(doc, "blank", ["n1", "n2", "n3"]);
    const ids = doc.nodes.map((n) => n.id);
    expect(ids).toHaveLength(2);
    for (const id of ids) expect(["n1", "n2", "n3"]).not.toContain(id);
    expect(new Set(ids).size).toBe(2);
    expect(doc.name).toBe("Lama");
    expect(doc.trigger).toEqual(["halo"]);
  });

  it("a blank name takes the example's; unknown keys give the lead example", () => {
    const doc = { name: "  ", nodes: [] };
    applyExample(doc, "nope");
    expect(doc.name).toBe("Kumpulkan data pelanggan");
  });

  it("undo after an example restores the hint line and escape reply as well", () => {
    const doc = {
      ...newFlow(),
      trigger: ["x"],
      escape_hint: false,
      escape_hint_text: "Balas {{kata}}",
      escape_reply: "Sebentar",
      escape_after_hours: "Tutup",
    };
    const before = JSON.stringify(doc);
    const snapshot = snapshotOf(doc);
    applyExample(doc, "salon");
    expect(doc.escape_reply).not.toBe("Sebentar");
    restoreSnapshot(doc, snapshot);
    expect(JSON.stringify(doc)).toBe(before);
  });

  it("keeps the newest 60 snapshots", () => {
    let history = [];
    for (let i = 1; i <= 61; i += 1) history = pushHistory(history, String(i));
    expect(history).toHaveLength(UNDO_LIMIT);
    expect([history[0], history.at(-1)]).toEqual(["2", "61"]);
  });

  it("deleting a jump target clears the jump; the snapshot brings both back", () => {
    const nodes = [{ ...cond("c", "x"), then: "t", else: "t" }, msg("t", "hi")];
    const doc = { nodes };
    const snapshot = snapshotOf(doc);
    deleteNode(doc.nodes, 1);
    expect(doc.nodes[0]).toMatchObject({ then: "", else: "" });
    restoreSnapshot(doc, snapshot);
    expect(doc.nodes).toEqual([{ ...cond("c", "x"), then: "t", else: "t" }, msg("t", "hi")]);
  });
});

it.each([
  ["7.9", 7],
  ["-3", 0],
  ["abc", 0],
  ["", 0],
  ["1e3", 1000],
  ["Infinity", 0],
])("wholeNumber(%j) = %d", (input, out) => {
  expect(wholeNumber(input)).toBe(out);
});
