import { describe, expect, it } from "vitest";
import {
  duplicateKeys,
  newRule,
  nextOptionKey,
  ruleBody,
  ruleCopy,
  toggleDay,
  triggerText,
  wantsPreview,
} from "./rules.js";

const stored = {
  id: "r1",
  device_jid: "",
  type: "menu",
  keywords: ["Menu", "info"],
  match_mode: "exact",
  schedule: { days: [], start: "09:00", end: "10:00" },
  timezone: "Asia/Makassar",
  use_business_hours: false,
  options: [],
  text: "Pilih:",
  cooldown_minutes: 15,
  enabled: true,
};

describe("rule body", () => {
  it("splits the keyword text, keeps letter case and sends every key in order", () => {
    const form = {
      ...newRule(),
      keywordText: " Harga, ,ongkir ,, ",
      text: "Hai",
      cooldown_minutes: "",
    };
    expect(Object.keys(ruleBody(form))).toEqual([
      "device_jid",
      "type",
      "keywords",
      "match_mode",
      "schedule",
      "timezone",
      "use_business_hours",
      "options",
      "text",
      "cooldown_minutes",
      "enabled",
    ]);
    expect(ruleBody(form)).toMatchObject({
      keywords: ["Harga", "ongkir"],
      cooldown_minutes: 0,
      options: [],
    });
  });

  it("a list toggle sends the stored keywords unchanged and the cooldown as a number", () => {
    expect(ruleBody({ ...stored, enabled: false })).toMatchObject({
      keywords: ["Menu", "info"],
      cooldown_minutes: 15,
      enabled: false,
    });
  });

  it("a menu rule changed to keyword keeps its choices in the form but sends none", () => {
    const form = ruleCopy({ ...stored, options: [{ key: "1", label: "a", reply: "b" }] });
    form.type = "keyword";
    expect(form.options).toHaveLength(1);
    expect(ruleBody(form).options).toEqual([]);
  });

  it("the copy gets a default choice and schedule and does not share lists", () => {
    const form = ruleCopy(stored);
    expect(form.options).toEqual([{ key: "1", label: "", reply: "" }]);
    expect(form.schedule).toEqual({ days: [1, 2, 3, 4, 5], start: "08:00", end: "17:00" });
    expect(form.keywordText).toBe("Menu, info");
    const withDays = ruleCopy({ ...stored, schedule: { days: [2], start: "07:00", end: "08:00" } });
    withDays.schedule.days.push(3);
    expect(stored.schedule.days).toEqual([]);
  });
});

it.each([
  [{ type: "keyword", keywords: ["a", "b"] }, "a, b"],
  [{ type: "menu", keywords: ["menu"], options: [{}, {}] }, "menu → menu 2 pilihan"],
  [{ type: "away", use_business_hours: true }, "Di luar jam kerja organisasi"],
  [
    { type: "away", schedule: { days: [5, 1], start: "08:00", end: "17:00" } },
    "Di luar Jum Sen 08:00–17:00",
  ],
  [{ type: "welcome" }, "Kontak baru"],
  [{ type: "other" }, "Kontak baru"],
])("trigger text of %j", (rule, text) => {
  expect(triggerText(rule)).toBe(text);
});

describe("menu choice keys", () => {
  it.each([
    [["1", "2", "3"], "4"],
    [["1", "3"], "2"],
    [["2", "x"], "1"],
    [[" 1 ", "2"], "3"],
  ])("keys %j → next %s", (keys, next) => {
    expect(nextOptionKey(keys.map((key) => ({ key })))).toBe(next);
  });

  it("names keys used twice", () => {
    expect(
      duplicateKeys([{ key: "1" }, { key: "3" }, { key: " 3" }, { key: "" }, { key: "" }]),
    ).toEqual(["3"]);
  });
});

it("day chips: Sunday then Monday on an empty list gives [0, 1]; a second click removes", () => {
  expect(toggleDay(toggleDay([], 0), 1)).toEqual([0, 1]);
  expect(toggleDay([1, 5, 6], 5)).toEqual([1, 6]);
  expect(toggleDay([1, 5], 3)).toEqual([1, 3, 5]);
});

it.each([
  ["", false],
  ["Halo kak", false],
  ["{Halo|Hai}", true],
  ["tutup }", true],
])("preview for %j: %s", (text, wanted) => {
  expect(wantsPreview(text)).toBe(wanted);
});

it("copies and bodies work on the page's reactive records", async () => {
  const { reactive } = await import("vue");
  const listed = reactive({ id: "r1", ...newRule(), keywords: ["a"], text: "Hai" });
  const form = reactive(ruleCopy(listed));
  form.schedule.days.push(6);
  expect(ruleBody(form).schedule.days).toEqual([1, 2, 3, 4, 5, 6]);
  expect(listed.schedule.days).toEqual([1, 2, 3, 4, 5]);
});
