import { describe, expect, it } from "vitest";
import {
  relayBadge,
  relayLine,
  relayPill,
  thisPcFirst,
  withThisPc,
  withoutThisPc,
} from "./relay.js";

const ME = "a1b2c3d4e5f60718";
const pc = (id, label = `PC ${id}`) => ({ id, label });
const device = (relays, fields = {}) => ({
  jid: "6281234567890:3@s.whatsapp.net",
  connected: true,
  relays,
  relay_active: "",
  ...fields,
});

describe("relay pill", () => {
  it.each([
    [
      { enabled: false, online: true },
      "Relay mati",
      "PC ini bukan relay. Klik untuk mengatur.",
      "off",
    ],
    [
      { enabled: true, online: false },
      "Menyambung…",
      "Menyambung ke server… · Kasir (a1b2c3d4). Klik untuk mengatur.",
      "wait",
    ],
    [
      { enabled: true, online: true },
      "Relay aktif",
      "PC ini membawa koneksi WhatsApp nomor yang memilihnya · Kasir (a1b2c3d4). Klik untuk mengatur.",
      "on",
    ],
  ])("for %j", (state, text, tip, tone) => {
    expect(relayPill({ ...state, id: ME, label: "Kasir" })).toEqual({ text, tip, tone });
  });
});

describe("a number's line", () => {
  it.each([
    ["not through this PC", [pc("x")], "+6281234567890"],
    ["this PC alone", [pc(ME)], "+6281234567890"],
    ["this PC first of two", [pc(ME), pc("x")], "+6281234567890 · PC utama"],
    ["this PC the first backup", [pc("x"), pc(ME)], "+6281234567890 · cadangan ke-1"],
    [
      "this PC the third backup",
      [pc("x"), pc("y"), pc("z"), pc(ME)],
      "+6281234567890 · cadangan ke-3",
    ],
  ])("%s", (_, relays, line) => {
    expect(relayLine(device(relays), ME)).toBe(line);
  });

  it("does not take an unknown own id for a match", () => {
    expect(relayLine(device([pc(""), pc("x")]), "")).toBe("+6281234567890");
  });
});

describe("a number's status badge", () => {
  it.each([
    [
      "offline, even when a relay is named",
      { connected: false, relay_active: ME },
      "Offline",
      "gray",
    ],
    ["through the server", {}, "Lewat IP server", "amber"],
    ["through this PC", { relay_active: ME }, "Lewat PC ini", "green"],
    ["through a listed PC", { relay_active: "x" }, "Lewat Laptop Gudang", "blue"],
    ["through a PC not listed", { relay_active: "q" }, "Lewat PC lain", "blue"],
  ])("%s", (_, fields, text, tone) => {
    const d = device([pc(ME, "Kasir"), pc("x", "Laptop Gudang")], fields);
    expect(relayBadge(d, ME)).toEqual({ text, tone });
  });
});

describe("changing a relay list", () => {
  const me = { id: ME, label: "Kasir", enabled: true, online: true };

  it.each([
    ["an empty list", [], [pc(ME, "Kasir")]],
    [
      "four others",
      [pc("a"), pc("b"), pc("c"), pc("d")],
      [pc("a"), pc("b"), pc("c"), pc("d"), pc(ME, "Kasir")],
    ],
    ["five others", [pc("a"), pc("b"), pc("c"), pc("d"), pc("e")], null],
  ])("ticking with %s", (_, relays, expected) => {
    expect(withThisPc(relays, me)).toEqual(expected);
  });

  it("sends only ids and labels, and moves or drops this PC keeping the others' order", () => {
    const relays = [{ ...pc("a"), online: true }, pc("b"), pc(ME, "Kasir"), pc("c")];
    expect(thisPcFirst(relays, ME)).toEqual([pc(ME, "Kasir"), pc("a"), pc("b"), pc("c")]);
    expect(withoutThisPc(relays, ME)).toEqual([pc("a"), pc("b"), pc("c")]);
  });
});
