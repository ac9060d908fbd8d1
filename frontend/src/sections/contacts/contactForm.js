// The contact dialog's form: filled from the contact (or empty), compared with where it
// started, and turned into the record the service saves.
import { splitTags } from "../../inbox/contact/contactForm.js";

export const NOTES_MAX = 5000;

export function formOf(contact) {
  return {
    phone: contact?.phone ?? "",
    name: contact?.name ?? "",
    email: contact?.email ?? "",
    company: contact?.company ?? "",
    tags: (contact?.tags ?? []).join(", "),
    notes: contact?.notes ?? "",
  };
}

/** Whether the user typed something that closing would throw away. */
export function formChanged(form, contact) {
  const start = formOf(contact);
  return Object.keys(start).some((key) => form[key] !== start[key]);
}

export function formTitle(contact) {
  if (!contact) return "Tambah kontak";
  return contact.id ? "Ubah kontak" : "Simpan kontak";
}

export function recordOf(form, contact) {
  return {
    phone: form.phone.trim(),
    name: form.name,
    email: form.email,
    company: form.company,
    tags: splitTags(form.tags),
    notes: form.notes,
    custom: contact?.custom ?? {},
  };
}
