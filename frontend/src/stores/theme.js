// The colour theme: the user's choice ("system", "light" or "dark", kept under the local
// storage key "theme") and the theme in effect, written to the root as data-theme.
import { reactive, watch } from "vue";

export const THEME_KEY = "theme";
export const THEME_LABELS = Object.freeze({
  system: "Ikuti sistem",
  light: "Terang",
  dark: "Gelap",
});

function storedPref() {
  try {
    const value = localStorage.getItem(THEME_KEY);
    return value === "light" || value === "dark" ? value : "system";
  } catch {
    return "system";
  }
}

const systemDark = window.matchMedia?.("(prefers-color-scheme: dark)") ?? null;

export const themeStore = reactive({ pref: storedPref(), dark: false });

function apply() {
  const { pref } = themeStore;
  themeStore.dark = pref === "dark" || (pref === "system" && Boolean(systemDark?.matches));
  document.documentElement.dataset.theme = themeStore.dark ? "dark" : "light";
}

apply();
systemDark?.addEventListener?.("change", apply);
watch(
  () => themeStore.pref,
  (pref) => {
    try {
      localStorage.setItem(THEME_KEY, pref);
    } catch {
      // the choice lasts for this run only
    }
    apply();
  },
  { flush: "sync" },
);
