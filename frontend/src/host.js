// Every App method the page may call, by area. `host.Name(...args)` is call("Name", ...args);
// going through this object turns a misspelt method name into a TypeError on the page
// instead of a rejection from the host.

import { call } from "./bridge.js";

const SESSION = [
  "Boot",
  "Login",
  "Logout",
  "Orgs",
  "SelectOrg",
  "Devices",
  "SelectDevice",
  "Quit",
  "Version",
  "CheckUpdate",
  "InstallUpdate",
  "AutoStart",
  "SetAutoStart",
  "Live",
  "Notify",
  "SetUnread",
  "RelayState",
  "SetRelay",
];

const INBOX = [
  "Chats",
  "Members",
  "Messages",
  "MessagesAround",
  "SearchMessages",
  "Starred",
  "Star",
  "SendText",
  "MarkRead",
  "Viewing",
  "Presence",
  "SetStatus",
  "SetPinned",
  "SetLabels",
  "Assign",
  "Transfer",
  "Notes",
  "AddNote",
  "DeleteNote",
  "Scheduled",
  "Schedule",
  "CancelScheduled",
  "Labels",
  "QuickReplies",
  "CSSettings",
  "Contact",
  "SaveContact",
  "PhoneBook",
];

const FILES_AND_CALLS = [
  "SendMedia",
  "SaveMedia",
  "PickFiles",
  "PickFile",
  "StageFile",
  "PasteImage",
  "ReadText",
  "SaveText",
  "FileInfo",
  "SaveFrom",
  "Call",
  "CallForm",
  "MediaBase",
];

export const methods = Object.freeze([...SESSION, ...INBOX, ...FILES_AND_CALLS]);

export const host = Object.freeze(
  Object.fromEntries(methods.map((name) => [name, (...args) => call(name, ...args)])),
);

/** The events the host sends to the page. */
export const events = Object.freeze([
  "auth:expired",
  "notify:open",
  "frame",
  "live",
  "notif",
  "relay",
  "update",
  "files:drop",
]);
