// Every App method the page may call, by area, each as a typed wrapper around the bridge: the
// only place that names a host method as text. `npm run typecheck` checks the callers against
// these signatures, and a host test checks the names and argument counts against the host.

import { call } from "./bridge.js";

/** @typedef {import("./api/types.js").Chat} Chat */
/** @typedef {import("./api/types.js").Device} Device */
/** @typedef {import("./api/types.js").Message} Message */
/** @typedef {import("./api/types.js").Note} Note */
/** @typedef {import("./api/types.js").Org} Org */
/** @typedef {import("./api/types.js").User} User */
/** @typedef {Record<string, string>} TextMap */

/**
 * @typedef {object} BootState
 * @property {User | null} [user] the signed-in user, when a session was restored
 * @property {{org_id?: string, device_jid?: string}} [settings] the remembered choices
 * @property {string} [api_url]
 */

/**
 * @typedef {object} ChatFilter
 * @property {string} device_jid
 * @property {string} [status]
 * @property {string} [assignee]
 * @property {boolean} [unanswered]
 * @property {string} [label]
 * @property {string} [sort]
 * @property {number} [offset]
 */

/** @typedef {{data: any, meta: any}} CallAnswer the service's `payload` */
/** @typedef {{enabled: boolean, online: boolean, id: string}} RelayState */
/** @typedef {{name: string, size: number, mime?: string}} FileInfo */
/** @typedef {{version: string, url?: string} | null} UpdateOffer */

export const host = Object.freeze({
  // The session, the window and the desktop.
  /** @returns {Promise<BootState>} */
  Boot: () => call("Boot"),
  /** @param {string} apiUrl @param {string} email @param {string} password @returns {Promise<User>} */
  Login: (apiUrl, email, password) => call("Login", apiUrl, email, password),
  /** @returns {Promise<void>} */
  Logout: () => call("Logout"),
  /** @returns {Promise<Org[] | null>} */
  Orgs: () => call("Orgs"),
  /** @param {string | number} id @returns {Promise<void>} */
  SelectOrg: (id) => call("SelectOrg", id),
  /** @returns {Promise<Device[] | null>} */
  Devices: () => call("Devices"),
  /** @param {string} jid @returns {Promise<void>} */
  SelectDevice: (jid) => call("SelectDevice", jid),
  /** @returns {Promise<void>} */
  Quit: () => call("Quit"),
  /** @returns {Promise<string>} */
  Version: () => call("Version"),
  /** @returns {Promise<UpdateOffer>} */
  CheckUpdate: () => call("CheckUpdate"),
  /** @returns {Promise<void>} */
  InstallUpdate: () => call("InstallUpdate"),
  /** @returns {Promise<boolean>} */
  AutoStart: () => call("AutoStart"),
  /** @param {boolean} on @returns {Promise<boolean>} */
  SetAutoStart: (on) => call("SetAutoStart", on),
  /** @returns {Promise<boolean>} whether the live feeds are connected */
  Live: () => call("Live"),
  /**
   * A desktop notification; clicking it sends "notify:open" with the tag.
   * @param {string} tag @param {string} title @param {string} body @returns {Promise<void>}
   */
  Notify: (tag, title, body) => call("Notify", tag, title, body),
  /** @param {number} count @returns {Promise<void>} */
  SetUnread: (count) => call("SetUnread", count),
  /** @returns {Promise<RelayState>} */
  RelayState: () => call("RelayState"),
  /** @param {boolean} on @returns {Promise<RelayState>} */
  SetRelay: (on) => call("SetRelay", on),

  // The inbox.
  /** @param {ChatFilter} filter @returns {Promise<Chat[] | null>} */
  Chats: (filter) => call("Chats", filter),
  /** @param {string} deviceJid @returns {Promise<{user_id: string | number, name?: string, email?: string}[] | null>} */
  Members: (deviceJid) => call("Members", deviceJid),
  /**
   * A page of messages, newest first, before the cursor ("" for the newest).
   * @param {string} deviceJid @param {string} chatJid @param {string} before @param {string} beforeId
   * @returns {Promise<Message[] | null>}
   */
  Messages: (deviceJid, chatJid, before, beforeId) =>
    call("Messages", deviceJid, chatJid, before, beforeId),
  /** @param {string} deviceJid @param {string} chatJid @param {string} messageId @returns {Promise<Message[] | null>} */
  MessagesAround: (deviceJid, chatJid, messageId) =>
    call("MessagesAround", deviceJid, chatJid, messageId),
  /** @param {string} deviceJid @param {string} text @returns {Promise<object[] | null>} */
  SearchMessages: (deviceJid, text) => call("SearchMessages", deviceJid, text),
  /** @param {string} deviceJid @returns {Promise<Message[] | null>} */
  Starred: (deviceJid) => call("Starred", deviceJid),
  /** @param {string | number} id @param {boolean} starred @returns {Promise<void>} */
  Star: (id, starred) => call("Star", id, starred),
  /**
   * @param {string} deviceJid @param {string} chatJid @param {string} text
   * @param {string} replyToId "" for none @param {string[]} [mentions] the mentioned JIDs
   * @returns {Promise<{message_id?: string} | null>}
   */
  SendText: (deviceJid, chatJid, text, replyToId, mentions) =>
    call("SendText", deviceJid, chatJid, text, replyToId, mentions),
  /** @param {string} deviceJid @param {string} chatJid @returns {Promise<void>} */
  MarkRead: (deviceJid, chatJid) => call("MarkRead", deviceJid, chatJid),
  /**
   * @param {string} deviceJid @param {string} chatJid @param {boolean} typing @param {boolean} leaving
   * @returns {Promise<void>}
   */
  Viewing: (deviceJid, chatJid, typing, leaving) =>
    call("Viewing", deviceJid, chatJid, typing, leaving),
  /** @param {string} deviceJid @param {string} chatJid @returns {Promise<void>} */
  Presence: (deviceJid, chatJid) => call("Presence", deviceJid, chatJid),
  /** @param {string} deviceJid @param {string} chatJid @param {string} status @returns {Promise<Chat | null>} */
  SetStatus: (deviceJid, chatJid, status) => call("SetStatus", deviceJid, chatJid, status),
  /** @param {string} deviceJid @param {string} chatJid @param {boolean} pinned @returns {Promise<Chat | null>} */
  SetPinned: (deviceJid, chatJid, pinned) => call("SetPinned", deviceJid, chatJid, pinned),
  /** @param {string} deviceJid @param {string} chatJid @param {string[]} labels @returns {Promise<Chat | null>} */
  SetLabels: (deviceJid, chatJid, labels) => call("SetLabels", deviceJid, chatJid, labels),
  /** @param {string} deviceJid @param {string} chatJid @param {string} assignee @returns {Promise<Chat | null>} */
  Assign: (deviceJid, chatJid, assignee) => call("Assign", deviceJid, chatJid, assignee),
  /**
   * @param {string} deviceJid @param {string} chatJid @param {string} action
   * @param {string} to @param {string} reason @returns {Promise<Chat | null>}
   */
  Transfer: (deviceJid, chatJid, action, to, reason) =>
    call("Transfer", deviceJid, chatJid, action, to, reason),
  /** @param {string} deviceJid @param {string} chatJid @returns {Promise<Note[] | null>} */
  Notes: (deviceJid, chatJid) => call("Notes", deviceJid, chatJid),
  /** @param {string} deviceJid @param {string} chatJid @param {string} body @returns {Promise<Note | null>} */
  AddNote: (deviceJid, chatJid, body) => call("AddNote", deviceJid, chatJid, body),
  /** @param {string | number} id @returns {Promise<void>} */
  DeleteNote: (id) => call("DeleteNote", id),
  /** @param {string} deviceJid @param {string} chatJid @returns {Promise<object[] | null>} */
  Scheduled: (deviceJid, chatJid) => call("Scheduled", deviceJid, chatJid),
  /**
   * @param {string} deviceJid @param {string} chatJid @param {string} text @param {string} sendAt
   * @returns {Promise<object | null>}
   */
  Schedule: (deviceJid, chatJid, text, sendAt) =>
    call("Schedule", deviceJid, chatJid, text, sendAt),
  /** @param {string | number} id @returns {Promise<void>} */
  CancelScheduled: (id) => call("CancelScheduled", id),
  /** @returns {Promise<{id: string | number, name: string, color?: string}[] | null>} */
  Labels: () => call("Labels"),
  /** @returns {Promise<{id: string | number, shortcut?: string, text: string}[] | null>} */
  QuickReplies: () => call("QuickReplies"),
  /** @returns {Promise<{sla_minutes?: number, business_hours?: {enabled?: boolean}} | null>} */
  CSSettings: () => call("CSSettings"),
  /** @param {string} phone @returns {Promise<object | null>} */
  Contact: (phone) => call("Contact", phone),
  /** @param {object} contact @returns {Promise<object | null>} */
  SaveContact: (contact) => call("SaveContact", contact),
  /** @param {string} deviceJid @param {string} search @returns {Promise<object[] | null>} */
  PhoneBook: (deviceJid, search) => call("PhoneBook", deviceJid, search),

  // Files, dialogs and the generic service calls.
  /**
   * @param {string} deviceJid @param {string} chatJid @param {string} path a local file
   * @param {string} caption @returns {Promise<{message_id?: string} | null>}
   */
  SendMedia: (deviceJid, chatJid, path, caption) =>
    call("SendMedia", deviceJid, chatJid, path, caption),
  /** @param {string} address a `media_url` @param {string} name @returns {Promise<boolean>} */
  SaveMedia: (address, name) => call("SaveMedia", address, name),
  /** @returns {Promise<string[] | null>} the chosen local paths */
  PickFiles: () => call("PickFiles"),
  /** @param {string} title @param {string} pattern "*.pdf;*.txt" @returns {Promise<string>} "" when cancelled */
  PickFile: (title, pattern) => call("PickFile", title, pattern),
  /** @param {string} name @param {string} base64 @returns {Promise<string>} the staged path */
  StageFile: (name, base64) => call("StageFile", name, base64),
  /** @returns {Promise<string>} the staged path of the clipboard's image, "" without one */
  PasteImage: () => call("PasteImage"),
  /** @param {string} path @returns {Promise<string>} */
  ReadText: (path) => call("ReadText", path),
  /** @param {string} name @param {string} text @returns {Promise<boolean>} false when cancelled */
  SaveText: (name, text) => call("SaveText", name, text),
  /** @param {string} path @returns {Promise<FileInfo>} */
  FileInfo: (path) => call("FileInfo", path),
  /** @param {string} path @param {TextMap} query @param {string} name @returns {Promise<boolean>} */
  SaveFrom: (path, query, name) => call("SaveFrom", path, query, name),
  /**
   * @param {string} method @param {string} path @param {TextMap} query @param {string} body JSON or ""
   * @returns {Promise<CallAnswer | null>}
   */
  Call: (method, path, query, body) => call("Call", method, path, query, body),
  /**
   * @param {string} method @param {string} path @param {TextMap} fields @param {TextMap} files
   * @returns {Promise<CallAnswer | null>}
   */
  CallForm: (method, path, fields, files) => call("CallForm", method, path, fields, files),
  /** @returns {Promise<string>} where players load media from */
  MediaBase: () => call("MediaBase"),
});

/** The names of the methods above. */
export const methods = Object.freeze(Object.keys(host));

/**
 * The events the host sends to the page, with their payloads.
 * @typedef {{
 *   "auth:expired": string,
 *   "notify:open": string,
 *   frame: {kind: string, [record: string]: unknown},
 *   live: boolean,
 *   notif: {event?: string, message?: object, title?: string, body?: string, data?: object},
 *   relay: RelayState,
 *   update: UpdateOffer,
 *   "files:drop": string[],
 * }} HostEvents
 */

/** @type {readonly (keyof HostEvents)[]} */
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
