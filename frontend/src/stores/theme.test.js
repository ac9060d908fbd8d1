import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// The operating system's colour preference, switchable by the test.
function fakeSystem(dark) {
  const listeners = new Set();
  const query = {
    matches: dark,
    addEventListener: (_, fn) => listeners.add(fn),
    removeEventListener: (_, fn) => listeners.delete(fn),
  };
  vi.stubGlobal(
    "matchMedia",
    vi.fn(() => query),
  );
  return {
    set(value) {
      query.matches = value;
      for (const fn of listeners) fn({ matches: value });
    },
  };
}

async function loadTheme() {
  vi.resetModules();
  return import("./theme.js");
}

const rootTheme = () => document.documentElement.dataset.theme;

describe("theme store", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ["nothing stored", null, "system"],
    ["system", "system", "system"],
    ["an unknown text", "sepia", "system"],
    ["light", "light", "light"],
    ["dark", "dark", "dark"],
  ])("starts from %s as %s", async (_, stored, pref) => {
    if (stored !== null) localStorage.setItem("theme", stored);
    fakeSystem(true);
    const { themeStore } = await loadTheme();
    expect(themeStore.pref).toBe(pref);
    expect(rootTheme()).toBe(pref === "light" ? "light" : "dark");
  });

  it("follows the system live only while set to system", async () => {
    localStorage.setItem("theme", "sepia");
    const system = fakeSystem(false);
    const { themeStore } = await loadTheme();
    expect([themeStore.dark, rootTheme()]).toEqual([false, "light"]);
    system.set(true);
    expect([themeStore.dark, rootTheme()]).toEqual([true, "dark"]);

    themeStore.pref = "light";
    expect(localStorage.getItem("theme")).toBe("light");
    expect(rootTheme()).toBe("light");
    system.set(false);
    system.set(true);
    expect(rootTheme()).toBe("light");
  });

  it("starts in system mode when the storage cannot be read, and survives a failing write", async () => {
    fakeSystem(false);
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    const { themeStore } = await loadTheme();
    expect(themeStore.pref).toBe("system");
    themeStore.pref = "dark";
    expect(rootTheme()).toBe("dark");
  });
});
