// The contact panel's form: made from a contact, compared with it, and turned back into
// the record `SaveContact` takes.

import { FIELD_LIMITS, splitTags } from "../../format/contactFields.js";

export { FIELD_LIMITS, splitTags };

const FIELDS = ["name", "email", "company", "tags", "notes"];

/** The phone digits of a chat JID (user part without device suffix or "+"). */
export function phoneOfJid(jid) {
  return String(jid ?? "")
    .split("@")[0]
    .split(":")[0]
    .replace(/\D/g, "");
}

export function formFromContact(contact) {
  return {
    name: contact?.name ?? "",
    email: contact?.email ?? "",
    company: contact?.company ?? "",
    tags: (contact?.tags ?? []).join(", "),
    notes: contact?.notes ?? "",
  };
}

export function isDirty(form, contact) {
  const saved = formFromContact(contact);
  return FIELDS.some((key) => form[key] !== saved[key]);
}

/**
 * The form after a save answered with `record`: fields still as they were sent take the
 * saved values; fields typed in while the save was on its way keep the typing.
 */
export function formAfterSave(form, sent, record) {
  const saved = formFromContact(record);
  return Object.fromEntries(
    FIELDS.map((key) => [key, form[key] === sent[key] ? saved[key] : form[key]]),
  );
}

export function contactToSave(form, phone, contact) {
  return {
    phone,
    name: form.name.trim(),
    email: form.email.trim(),
    company: form.company.trim(),
    tags: splitTags(form.tags),
    notes: form.notes,
    custom: contact?.custom ?? {},
  };
}
