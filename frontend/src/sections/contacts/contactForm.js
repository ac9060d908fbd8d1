// The contact dialog's form: filled from the contact (or empty), compared with where it
// started, and turned into the record the service saves.
import { FIELD_LIMITS, splitTags } from "../../format/contactFields.js";

export { FIELD_LIMITS };

const NUMBER_TEXT = /^[\d\s+\-().]*$/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const LABELS = Object.freeze({
  name: "Nama",
  email: "Email",
  company: "Perusahaan",
  notes: "Catatan",
});

/** The digits of a typed number, a leading "0" becoming the country code "62". */
export function phoneDigits(text) {
  const digits = String(text ?? "").replace(/\D/g, "");
  return digits.startsWith("0") ? `62${digits.slice(1)}` : digits;
}

/** Whether the typed number is written with digits, blanks, "+", "-", dots and brackets only. */
export function phoneWritten(text) {
  return NUMBER_TEXT.test(String(text ?? "").trim());
}

/**
 * What the service would refuse, field by field, before it is sent: the number (only while
 * it can be typed), the lengths (counted in characters, as the service counts them) and the
 * e-mail's form. An empty object when the form may be saved.
 */
export function fieldErrors(form, contact) {
  const errors = {};
  if (!contact) {
    const digits = phoneDigits(form.phone);
    if (!phoneWritten(form.phone)) {
      errors.phone = "Nomor HP hanya boleh berisi angka, spasi, +, -, titik, dan kurung.";
    } else if (form.phone.trim() !== "" && (digits.length < 8 || digits.length > 15)) {
      errors.phone = "Nomor HP harus 8–15 digit angka.";
    }
  }
  for (const [key, label] of Object.entries(LABELS)) {
    const text = key === "notes" ? form[key] : form[key].trim();
    if ([...text].length > FIELD_LIMITS[key]) {
      errors[key] = `${label} maksimal ${FIELD_LIMITS[key]} karakter.`;
    }
  }
  const email = form.email.trim();
  if (!errors.email && email !== "" && !EMAIL.test(email))
    errors.email = "Format email tidak valid.";
  return errors;
}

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
    phone: contact ? form.phone.trim() : phoneDigits(form.phone),
    name: form.name.trim(),
    email: form.email.trim(),
    company: form.company.trim(),
    tags: splitTags(form.tags),
    notes: form.notes,
    custom: contact?.custom ?? {},
  };
}
