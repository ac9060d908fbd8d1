// The workspace's keys and preferences: the shortcut list, zoom (kept with the other
// preferences), and the shortcuts that act on the inbox (`inbox`: action → function that
// returns whether it acted), which wait while another section is shown or a dialog is open.
import { onBeforeUnmount, onMounted, reactive, watch } from "vue";
import { anyModalOpen } from "../../components/modalStack.js";
import { loadPrefs, savePrefs } from "../../stores/prefs.js";
import { navStore } from "../../stores/nav.js";
import { QUIET_DEFAULTS } from "../../stores/quietHours.js";
import { keyAction } from "./shortcuts.js";
import { applyZoom, stepZoom } from "./zoom.js";

const PREF_DEFAULTS = { notify: true, sound: true, scope: "all", zoom: 1, ...QUIET_DEFAULTS };

export function useWorkspaceKeys({ helpOpen, closeMenus, inbox }) {
  const prefs = reactive(loadPrefs(PREF_DEFAULTS));

  function runShortcut(action) {
    switch (action) {
      case "help":
        helpOpen.value = !helpOpen.value;
        return true;
      case "zoomIn":
      case "zoomOut":
        prefs.zoom = stepZoom(prefs.zoom, action === "zoomIn" ? 1 : -1);
        return true;
      case "zoomReset":
        prefs.zoom = 1;
        return true;
    }
    // The rest acts on the inbox, so only while it is on screen and no dialog is over it.
    if (navStore.section !== "chat" || anyModalOpen()) return false;
    return inbox[action]?.() ?? false;
  }

  function onKey(event) {
    const action = keyAction(event);
    if (!action) return;
    if (action === "escape") {
      // Others (the composer, dialogs) still see the key.
      closeMenus();
      return;
    }
    if (runShortcut(action)) event.preventDefault();
  }

  function setPref(key, value) {
    prefs[key] = value;
  }

  watch(prefs, () => savePrefs({ ...prefs }), { deep: true });
  watch(
    () => prefs.zoom,
    (zoom) => applyZoom(zoom),
  );

  onMounted(() => {
    window.addEventListener("keydown", onKey);
    applyZoom(Number(prefs.zoom) || 1);
  });
  onBeforeUnmount(() => window.removeEventListener("keydown", onKey));

  return { prefs, setPref };
}
