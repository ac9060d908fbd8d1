import { HttpError, ok } from "../http/envelope.js";
import { userPart } from "../seed/inbox-threads.js";
import { chatsOfDevice, threadOf } from "../store/chats.js";
import { devicesFor } from "../store/queries.js";
import { CONTACTS, bodyOf, invalid, queryText } from "./inbox-common.js";
import { pageOf } from "./paging.js";
import { contactsCsv } from "./contacts-csv.js";
import { syncContacts } from "./contacts-sync.js";

// The contacts screen: the organisation's saved contacts together with the numbers that
// chatted with one of its numbers but were never saved, paged and filtered; tags, groups
// (a group is a tag), deleting, the CSV export and the phone-book sync.
const stamp = new Intl.DateTimeFormat("id-ID", {
  day: "numeric",
  month: "short",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

function savedOf(ctx) {
  const all = ctx.store.inbox.contacts;
  all[ctx.org.id] ??= new Map();
  return all[ctx.org.id];
}

// Per phone: the newest one-to-one chat over the user's numbers, and how many messages.
function chatStats(ctx) {
  const stats = new Map();
  for (const device of devicesFor(ctx.store.db, ctx.org.id, ctx.member)) {
    for (const chat of chatsOfDevice(ctx.store.inbox, device.jid)) {
      if (!chat.chat_jid.endsWith("@s.whatsapp.net")) continue;
      const phone = userPart(chat.chat_jid);
      const count = threadOf(ctx.store.inbox, device.jid, chat.chat_jid)?.length ?? 0;
      const seen = stats.get(phone);
      const newer = !seen || (chat.last_message_at ?? "") > (seen.last ?? "");
      stats.set(phone, {
        phone,
        name: newer ? chat.name : seen.name,
        device: newer ? device.jid : seen.device,
        last: newer ? chat.last_message_at : seen.last,
        count: (seen?.count ?? 0) + count,
      });
    }
  }
  return stats;
}

// Every row of the list: saved contacts and unsaved chat numbers, newest chat first.
export function contactRows(ctx) {
  const stats = chatStats(ctx);
  const rows = [];
  const row = (phone, contact, stat) => ({
    ...(contact ? { id: contact.id } : {}),
    phone,
    name: contact?.name || stat?.name || "",
    email: contact?.email ?? "",
    company: contact?.company ?? "",
    tags: [...(contact?.tags ?? [])],
    notes: contact?.notes ?? "",
    custom: structuredClone(contact?.custom ?? {}),
    avatar: "",
    stats: {
      last_device_jid: stat?.device ?? "",
      f_last_chat_at: stat?.last ? stamp.format(new Date(stat.last)) : "",
      message_count: stat?.count ?? 0,
      last_chat_at: stat?.last ?? null,
    },
  });
  for (const [phone, contact] of savedOf(ctx)) {
    contact.id ??= `ct-${phone}`;
    rows.push(row(phone, contact, stats.get(phone)));
  }
  for (const [phone, stat] of stats)
    if (!savedOf(ctx).has(phone)) rows.push(row(phone, null, stat));
  return rows.sort(
    (a, b) =>
      (b.stats.last_chat_at ?? "").localeCompare(a.stats.last_chat_at ?? "") ||
      (a.name || a.phone).localeCompare(b.name || b.phone, "id"),
  );
}

// The rows matching `search` (name, number, email, company, notes) and `tag`.
export function filteredRows(ctx) {
  const search = queryText(ctx, "search").trim().toLowerCase();
  const tag = queryText(ctx, "tag");
  const digits = search.replace(/\D/g, "").replace(/^0/, "62");
  return contactRows(ctx).filter(
    (c) =>
      (tag === "" || c.tags.includes(tag)) &&
      (search === "" ||
        [c.name, c.email, c.company, c.notes].some((t) => t.toLowerCase().includes(search)) ||
        (digits !== "" && c.phone.includes(digits))),
  );
}

function list(ctx) {
  const { data, meta } = pageOf(ctx, filteredRows(ctx));
  for (const row of data) delete row.stats.last_chat_at;
  return ok(data, { meta });
}

function tags(ctx) {
  const all = new Set();
  for (const contact of savedOf(ctx).values()) for (const tag of contact.tags) all.add(tag);
  return ok([...all].sort((a, b) => a.localeCompare(b, "id")));
}

function remove(ctx) {
  const saved = savedOf(ctx);
  const phone = [...saved.values()].find((c) => (c.id ?? `ct-${c.phone}`) === ctx.params.id)?.phone;
  if (!phone) throw new HttpError(404, "Kontak tidak ditemukan");
  saved.delete(phone);
  return ok(null);
}

// {phones, add | remove}: adds the group (a tag) to each number, saving unsaved numbers
// under their chat name, or takes it off.
function groups(ctx) {
  const body = bodyOf(ctx);
  const phones = body.phones;
  if (!Array.isArray(phones) || phones.length === 0 || phones.some((p) => !/^\d{8,15}$/.test(p))) {
    throw invalid("phones", "Pilih minimal satu nomor yang valid.");
  }
  const adding = typeof body.add === "string";
  const group = String((adding ? body.add : body.remove) ?? "").trim();
  if (group === "") throw invalid(adding ? "add" : "remove", "Nama grup wajib diisi.");
  if ([...group].length > 30)
    throw invalid(adding ? "add" : "remove", "Nama grup maksimal 30 karakter.");
  const saved = savedOf(ctx);
  const stats = chatStats(ctx);
  for (const phone of new Set(phones)) {
    let contact = saved.get(phone);
    if (!contact && !adding) continue;
    if (!contact) {
      const name = stats.get(phone)?.name ?? "";
      contact = { phone, name, email: "", company: "", tags: [], notes: "", custom: {} };
      saved.set(phone, contact);
    }
    contact.tags = adding
      ? [...new Set([...contact.tags, group])]
      : contact.tags.filter((t) => t !== group);
  }
  return ok(null);
}

function exportCsv(ctx) {
  return {
    status: 200,
    body: contactsCsv(filteredRows(ctx)),
    contentType: "text/csv; charset=utf-8",
    headers: { "Content-Disposition": 'attachment; filename="kontak.csv"' },
  };
}

export function contactRoutes({ http: router }) {
  router.get("/api/org/contacts", list, { org: true });
  router.get("/api/org/contacts/tags", tags, { org: true });
  router.get("/api/org/contacts/export", exportCsv, { permission: CONTACTS });
  router.post("/api/org/contacts/groups", groups, { permission: CONTACTS });
  router.delete("/api/org/contacts/:id", remove, { permission: CONTACTS });
  router.post("/api/wa/contacts/sync", syncContacts, { org: true });
}
