import { describe, expect, it } from "vitest";
import { logLine, messagePieces, replyDelay, suggestions } from "./simulator.js";

describe("messagePieces", () => {
  it.each([
    [
      'Halo *Rina* <b>x</b> & "y"',
      [
        ["Halo ", false],
        ["Rina", true],
        [' <b>x</b> & "y"', false],
      ],
    ],
    ["**", [["**", false]]],
    [
      "*a\nb*",
      [
        ["*a", false],
        ["\n", false],
        ["b*", false],
      ],
    ],
    [
      "*a* *b*",
      [
        ["a", true],
        [" ", false],
        ["b", true],
      ],
    ],
  ])("%j", (text, pieces) => {
    expect(messagePieces(text).map((p) => [p.text, p.bold])).toEqual(pieces);
  });
});

it.each([
  ["x".repeat(100), false, 1300],
  ["x".repeat(20), false, 700],
  ["x".repeat(200), false, 1300],
  ["x".repeat(200), true, 80],
])("reply delay of %#", (text, reduced, ms) => {
  expect(replyDelay(text, reduced)).toBe(ms);
});

it.each([
  [{ kind: "saved", var: "nama", value: "Rina" }, "Disimpan: nama = Rina", ""],
  [{ kind: "invalid", value: "abc" }, 'Jawaban "abc" tidak valid, bot bertanya ulang', "warn"],
  [{ kind: "check", var: "umur", op: ">=", value: "17", pass: true }, "Cek umur ≥ 17: ya", "warn"],
  [{ kind: "check", var: "k", op: "~", value: "1", pass: false }, "Cek k ~ 1: tidak", "warn"],
  [{ kind: "action", action: { kind: "tag", tag: "vip" } }, 'Tag "vip" ditambahkan', "ok"],
  [
    { kind: "action", action: { kind: "webhook", url: "https://a.test" } },
    "Webhook dikirim ke https://a.test",
    "ok",
  ],
  [{ kind: "end", text: "loop" }, "Dihentikan: flow berputar tanpa menunggu jawaban", ""],
  [{ kind: "end", text: "dibatalkan admin" }, "dibatalkan admin", ""],
  [{ kind: "nomatch" }, "Tidak ada kata pemicu yang cocok, pesan masuk ke inbox tim", "warn"],
])("log line of %j", (step, text, tone) => {
  expect(logLine(step)).toEqual({ text, tone });
});

describe("suggestions", () => {
  const nodes = [
    { id: "n", type: "ask", validate: "number", min: 1, max: 20 },
    { id: "m", type: "ask", validate: "number", min: 1, max: 3 },
    { id: "c", type: "choice", options: [{}, {}, {}] },
    { id: "t", type: "ask", validate: "text", save: "Tanggal_datang" },
    { id: "e", type: "ask", validate: "email" },
  ];
  it.each([
    [null, ["daftar", "halo"]],
    [{ node_id: "gone" }, ["daftar", "halo"]],
    [{ node_id: "n" }, ["1", "6", "abc"]],
    [{ node_id: "m" }, ["1", "3", "abc"]],
    [{ node_id: "c" }, ["1", "2", "3"]],
    [{ node_id: "t" }, ["Senin jam 10"]],
    [{ node_id: "e" }, ["rina@contoh.com", "rina@"]],
  ])("at %j", (state, chips) => {
    expect(suggestions(state, nodes, ["daftar"])).toEqual(chips);
  });

  it("without trigger words offers halo once", () => {
    expect(suggestions(null, nodes, [])).toEqual(["halo"]);
  });
});
