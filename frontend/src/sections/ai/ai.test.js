import { describe, expect, test } from "vitest";
import { creditsLine, formFor, historyOf, inherited, meter, pdfNote, replyLimit } from "./ai.js";

const DEFAULTS = {
  name: "Asisten",
  business_name: "Toko Kami",
  tone: "santai",
  max_replies_per_hour: 20,
  knowledge_source: "both",
};

describe("settings inheritance", () => {
  test("a device form shows the organisation's values, else the built-in ones", () => {
    const org = {
      name: "Sekar",
      business_name: "",
      tone: "",
      max_replies_per_hour: 0,
      knowledge_source: "faq",
    };
    expect(inherited(DEFAULTS, org, true)).toEqual({
      ...DEFAULTS,
      name: "Sekar",
      knowledge_source: "faq",
    });
    expect(inherited(DEFAULTS, org, false)).toEqual(DEFAULTS);
  });

  test("forms are copies: a device without a set gets an empty one, the default fills tone and source", () => {
    const data = { settings: { name: "Sekar", tone: "", knowledge_source: "" } };
    const sets = { a: { name: "A", enabled: true } };
    const own = formFor("a", data, sets);
    own.name = "changed";
    expect(sets.a.name).toBe("A");
    expect(formFor("b", data, sets)).toMatchObject({
      device_jid: "b",
      enabled: false,
      max_replies_per_hour: 0,
      name: "",
    });
    expect(formFor("", data, sets)).toMatchObject({
      name: "Sekar",
      tone: "santai",
      knowledge_source: "both",
    });
  });

  test.each([
    ["", 0],
    ["abc", 0],
    ["0", 0],
    ["15", 15],
    ["99999", 32767],
  ])("reply limit %o stores %i", (typed, stored) => {
    expect(replyLimit(typed)).toBe(stored);
  });
});

describe("knowledge and credits", () => {
  test.each([
    [{ pdf_pages: 50, pdf_bytes: 10485760 }, "maksimal 50 halaman dan 10.0 MB."],
    [{}, "maksimal 50 halaman. Nama file"],
    [{ pdf_pages: 20, pdf_bytes: 0 }, "maksimal 20 halaman. Nama file"],
  ])("document note for %o", (limits, part) => {
    expect(pdfNote(limits)).toContain(part);
  });

  test("meters cap at 100% and mark full; a limit of 0 counts as 1", () => {
    expect(meter(1500, 20000)).toEqual({ text: "1.500 / 20.000", fill: 0.075, full: false });
    expect(meter(7, 5)).toMatchObject({ fill: 1, full: true });
    expect(meter(0, 0)).toMatchObject({ fill: 0, full: true });
  });

  test("credits line", () => {
    expect(creditsLine({ unlimited: true })).toBe("Kredit tanpa batas (akun operator)");
    expect(creditsLine({ credits: 1250 })).toBe("Sisa kredit: 1.250 balasan");
    expect(
      creditsLine({ credits: 3, credits_expire_at: "2026-04-01T05:00:00Z", credits_expiring: 2 }),
    ).toMatch(/^Sisa kredit: 3 balasan · 2 kredit hangus 1 Apr 2026$/);
  });

  test("the playground sends the last ten messages as history", () => {
    const talk = Array.from({ length: 12 }, (_, i) => ({
      from: i % 2 ? "ai" : "customer",
      text: `${i}`,
      answer: {},
    }));
    expect(historyOf(talk)).toHaveLength(10);
    expect(historyOf(talk)[0]).toEqual({ from: "customer", text: "2" });
  });
});
