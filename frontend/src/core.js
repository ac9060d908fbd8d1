// The page's main module: everything section screens need from outside their own folder.

export {
  NO_HOST,
  onEvent,
  offEvents,
  platform,
  setClipboardText,
  onFileDrop,
  offFileDrop,
  transportName,
} from "./bridge.js";
export { methods, host, events } from "./host.js";
export { USER_SERVER, GROUP_SERVER } from "./config.js";
export { errorText } from "./format/errorText.js";
export { cleanQuery, callApi, callPage, callForm, saveFrom, buildUrl } from "./api/call.js";
export { orgStore, setOrgs, currentOrg, hasPermission, onOrgReady } from "./stores/org.js";
export { navStore, goSection, openChat } from "./stores/nav.js";
export { badgeStore } from "./stores/badge.js";
export { apiBaseStore } from "./stores/apiBase.js";
export { subscribeNotif, startNotifFanout } from "./stores/notif.js";
export { relayStore, startRelayWatch, setRelayEnabled } from "./stores/relay.js";
export { confirmStore, askConfirm, closeConfirm } from "./stores/confirm.js";
export { toastList, toast, OK_TOAST_MS, ERROR_TOAST_MS } from "./stores/toast.js";
export { loadPrefs, savePrefs, PREFS_KEY } from "./stores/prefs.js";
export { themeStore, THEME_LABELS, THEME_KEY } from "./stores/theme.js";
export { copyText } from "./components/copyText.js";
export { devicesStore, loadDevices, listDevices } from "./stores/devices.js";
export { saveCsv } from "./api/files.js";
export {
  AVATAR_COLORS,
  phoneFromJid,
  isGroupJid,
  chatName,
  initials,
  avatarColor,
} from "./format/jid.js";
export { isSameDay, listTime, clockTime, dayLabel } from "./format/time.js";
export { MEDIA_WORDS, stripMediaPrefix, chatSnippet, assignmentText } from "./format/text.js";
export {
  notifTemplates,
  notifParams,
  fillTemplate,
  notifTitle,
  notifBody,
  notifTarget,
} from "./format/notif.js";
export { playChime } from "./components/chime.js";
export {
  CHART_GREEN,
  formatNumber,
  formatPercent,
  formatDuration,
  deviceName,
  csvCell,
  toCsv,
  hourLabel,
  dateTimeLabel,
} from "./format/report.js";
