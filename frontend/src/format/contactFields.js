// A contact's fields as both contact forms (the inbox's panel and the contact book) take them.

/** The longest text each field takes. */
export const FIELD_LIMITS = Object.freeze({ name: 150, email: 150, company: 150, notes: 5000 });

/** "a, b,,c " → ["a", "b", "c"]. @param {unknown} text */
export function splitTags(text) {
  return String(text ?? "")
    .split(",")
    .map((t) => t.trim())
    .filter(Boolean);
}
