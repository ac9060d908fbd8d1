import { ok } from "../http/envelope.js";
import { userPart } from "../seed/inbox-threads.js";
import {
  CONTACTS,
  READ,
  bodyOf,
  deviceOf,
  invalid,
  deviceMembers,
  orgDeviceJids,
  queryText,
  textField,
} from "./inbox-common.js";

// The organisation's inbox settings, its contact records, and the people of a
// number: its team members and its phone book.
const PHONE_BOOK_LIMIT = 50;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function labels(ctx) {
  return ok((ctx.store.inbox.labels[ctx.org.id] ?? []).map((l) => ({ ...l })));
}

function quickReplies(ctx) {
  return ok((ctx.store.inbox.quickReplies[ctx.org.id] ?? []).map((q) => ({ ...q })));
}

function csSettings(ctx) {
  return ok(structuredClone(ctx.store.inbox.csSettings[ctx.org.id]));
}

function members(ctx) {
  const device = deviceOf(ctx, queryText(ctx, "device_jid"));
  return ok(
    deviceMembers(ctx, device).map(({ user_id, name, email }) => ({ user_id, name, email })),
  );
}

function phoneOf(value) {
  if (!/^\d{8,15}$/.test(value)) throw invalid("phone", "Nomor telepon harus 8–15 digit angka.");
  return value;
}

// The contact with figures over every chat of the organisation's numbers.
function contactView(ctx, phone, contact) {
  const devices = orgDeviceJids(ctx);
  let count = 0;
  let last = null;
  for (const [key, thread] of ctx.store.inbox.messages) {
    const [device, chat] = key.split("|");
    if (!devices.has(device) || userPart(chat) !== phone || chat.endsWith("@g.us")) continue;
    count += thread.length;
    const newest = thread.at(-1);
    if (newest && (last === null || newest.sent_at > last)) last = newest.sent_at;
  }
  return {
    phone,
    name: contact?.name ?? "",
    email: contact?.email ?? "",
    company: contact?.company ?? "",
    tags: [...(contact?.tags ?? [])],
    notes: contact?.notes ?? "",
    custom: structuredClone(contact?.custom ?? {}),
    stats: { message_count: count, last_chat_at: last },
  };
}

function contactsOfOrg(ctx) {
  const all = ctx.store.inbox.contacts;
  all[ctx.org.id] ??= new Map();
  return all[ctx.org.id];
}

function lookupContact(ctx) {
  const phone = phoneOf(queryText(ctx, "phone"));
  return ok(contactView(ctx, phone, contactsOfOrg(ctx).get(phone)));
}

function saveContact(ctx) {
  const body = bodyOf(ctx);
  const phone = phoneOf(textField(body, "phone", { required: true, label: "Nomor telepon" }));
  const name = textField(body, "name", { label: "Nama", max: 150 }).trim();
  const email = textField(body, "email", { label: "Email", max: 150 }).trim();
  if (email !== "" && !EMAIL.test(email)) throw invalid("email", "Format email tidak valid.");
  const company = textField(body, "company", { label: "Perusahaan", max: 150 }).trim();
  const notes = textField(body, "notes", { label: "Catatan", max: 5000 });
  const tags = body.tags ?? [];
  if (!Array.isArray(tags) || tags.some((t) => typeof t !== "string")) {
    throw invalid("tags", "Tag harus berupa daftar teks.");
  }
  const custom = body.custom ?? {};
  if (typeof custom !== "object" || Array.isArray(custom)) {
    throw invalid("custom", "Data tambahan harus berupa objek.");
  }
  const contact = { phone, name, email, company, tags: [...new Set(tags)], notes, custom };
  contactsOfOrg(ctx).set(phone, contact);
  return ok(contactView(ctx, phone, contact));
}

function displayName(entry) {
  return entry.name || entry.push_name || entry.business_name || `+${entry.phone}`;
}

function phoneBook(ctx) {
  const device = deviceOf(ctx, queryText(ctx, "device_jid"));
  const search = queryText(ctx, "search").trim().toLowerCase();
  const digits = search.replace(/\D/g, "");
  const fits = (e) =>
    search === "" ||
    [e.name, e.push_name, e.business_name].some((t) => t.toLowerCase().includes(search)) ||
    (digits !== "" && e.phone.includes(digits.replace(/^0/, "62")));
  const entries = (ctx.store.inbox.phoneBook[device.jid] ?? [])
    .filter(fits)
    .sort((a, b) => displayName(a).localeCompare(displayName(b), "id"));
  return ok(entries.slice(0, PHONE_BOOK_LIMIT).map((e) => ({ ...e })));
}

export function inboxOrgRoutes({ http: router }) {
  router.get("/api/org/chat-labels", labels, { org: true });
  router.get("/api/org/quick-replies", quickReplies, { org: true });
  router.get("/api/org/cs-settings", csSettings, { org: true });
  router.get("/api/org/contacts/lookup", lookupContact, { permission: READ });
  router.put("/api/org/contacts", saveContact, { permission: CONTACTS });
  router.get("/api/wa/devices/members", members, { permission: READ });
  router.get("/api/wa/contacts", phoneBook, { permission: READ });
}
