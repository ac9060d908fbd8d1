export const PREFS_KEY = "pelaso-chat:prefs";

/** The stored workspace preferences over `defaults`; the defaults alone when unreadable. */
export function loadPrefs(defaults) {
  try {
    const stored = JSON.parse(localStorage.getItem(PREFS_KEY) ?? "null");
    const usable = stored !== null && typeof stored === "object" && !Array.isArray(stored);
    return { ...defaults, ...(usable ? stored : {}) };
  } catch {
    return { ...defaults };
  }
}

/** Stores the preferences; a storage that refuses the write is ignored. */
export function savePrefs(prefs) {
  try {
    localStorage.setItem(PREFS_KEY, JSON.stringify(prefs));
  } catch {
    // full or disabled storage: the preferences last for this run only
  }
}
