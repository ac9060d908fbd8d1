import { afterEach, describe, expect, it, vi } from "vitest";
import { PREFS_KEY, loadPrefs, savePrefs } from "./prefs.js";

const DEFAULTS = { notify: true, sound: true, scope: "all", zoom: 1 };

afterEach(() => localStorage.clear());

describe("workspace preferences", () => {
  it("round-trips through local storage over the defaults", () => {
    savePrefs({ sound: false, zoom: 1.1 });
    expect(JSON.parse(localStorage.getItem(PREFS_KEY))).toEqual({ sound: false, zoom: 1.1 });
    expect(loadPrefs(DEFAULTS)).toEqual({ notify: true, sound: false, scope: "all", zoom: 1.1 });
  });

  it.each([
    ["nothing stored", null],
    ["broken JSON", "{notify:"],
    ["a number", "5"],
    ["a list", "[false, true]"],
    ["null", "null"],
  ])("gives a copy of the defaults for %s", (_, stored) => {
    if (stored !== null) localStorage.setItem(PREFS_KEY, stored);
    const prefs = loadPrefs(DEFAULTS);
    expect(prefs).toEqual(DEFAULTS);
    expect(prefs).not.toBe(DEFAULTS);
  });

  it("survives a storage that refuses to work", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    expect(loadPrefs(DEFAULTS)).toEqual(DEFAULTS);
    expect(() => savePrefs({ zoom: 2 })).not.toThrow();
  });
});
