// Service notifications as the page shows them: title, body and the place a click leads to.
import { notifTemplates } from "./notifTemplates.js";

export { notifTemplates };

const LOCALE = "id-ID";
const longDate = new Intl.DateTimeFormat(LOCALE, {
  day: "numeric",
  month: "long",
  year: "numeric",
});
const moment = new Intl.DateTimeFormat(LOCALE, {
  day: "numeric",
  month: "short",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
  timeZoneName: "short",
});

// Where a dashboard address leads on the desktop; the first fragment found in the path wins.
const SECTION_PATHS = [
  ["/campaigns", "campaigns"],
  ["/automation", "automation"],
  ["/flows", "automation"],
  ["/ai", "ai"],
  ["/contacts", "contacts"],
  ["/story-feed", "stories"],
  ["/connections", "connections"],
  ["/dashboard", "reports"],
];

function template(notification) {
  const type = notification?.data?.i18n;
  if (typeof type !== "string") return null;
  const key = type.replace(/[.-]/g, "_");
  return Object.hasOwn(notifTemplates, key) ? notifTemplates[key] : null;
}

function formatted(format, text) {
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? text : format.format(date);
}

/** The notification's params, with its dates written out for people. */
export function notifParams(notification) {
  const params = { ...(notification?.data?.params ?? {}) };
  if (typeof params.date === "string") params.date = formatted(longDate, params.date);
  for (const key of ["start", "end"]) {
    if (typeof params[key] === "string") params[key] = formatted(moment, params[key]);
  }
  return params;
}

/** Fills {name} placeholders; one without a value stays as written. */
export function fillTemplate(text, params = {}) {
  return String(text ?? "").replace(/\{(\w+)\}/g, (whole, name) => {
    const value = params?.[name];
    return value === null || value === undefined ? whole : String(value);
  });
}

export function notifTitle(notification) {
  const row = template(notification);
  return row ? fillTemplate(row[0], notifParams(notification)) : (notification?.title ?? "");
}

export function notifBody(notification) {
  const row = template(notification);
  if (!row) return notification?.body ?? "";
  const params = notifParams(notification);
  const body = fillTemplate(row[1], params);
  const reason = params.reason;
  return typeof reason === "string" && reason !== "" ? `${body} “${reason}”` : body;
}

/**
 * Where a click on the notification leads: a chat ({kind: "chat", device_jid, phone,
 * chat_jid}), a section ({kind: "section", section}), or null.
 */
export function notifTarget(notification) {
  const address = notification?.data?.url;
  if (typeof address !== "string" || address === "") return null;
  let url;
  try {
    url = new URL(address, "https://dashboard.invalid/");
  } catch {
    return null;
  }
  const path = url.pathname;
  if (path.endsWith("/chats")) {
    const query = url.searchParams;
    return {
      kind: "chat",
      device_jid: query.get("device") ?? "",
      phone: query.get("phone") ?? "",
      chat_jid: query.get("chat") ?? "",
    };
  }
  const hit = SECTION_PATHS.find(([fragment]) => path.includes(fragment));
  return hit ? { kind: "section", section: hit[1] } : null;
}
