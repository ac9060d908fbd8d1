// The new-chat dialog's entries: a phone number typed into the search, then the phone book.
import { USER_SERVER } from "../../config.js";

const NUMBER_TEXT = /^[\d +\-()]+$/;

/**
 * The digits of a typed phone number ("0…" becoming "62…"), or "" when the query is not
 * a phone number of 8 to 15 digits written with digits, blanks, "+", "-" and brackets.
 */
export function typedNumber(query) {
  const text = String(query ?? "").trim();
  if (!NUMBER_TEXT.test(text)) return "";
  let digits = text.replace(/\D/g, "");
  if (digits.startsWith("0")) digits = `62${digits.slice(1)}`;
  return digits.length >= 8 && digits.length <= 15 ? digits : "";
}

/** The typed-number entry (when there is one) followed by the phone-book results. */
export function newChatEntries(query, results) {
  const digits = typedNumber(query);
  const typed = digits
    ? [{ jid: `${digits}${USER_SERVER}`, name: "", phone: digits, typed: true }]
    : [];
  return [...typed, ...(results ?? [])];
}

export function entryName(entry) {
  return entry.name || entry.push_name || entry.business_name || `+${entry.phone ?? ""}`;
}

/** What `pick` carries: the JID and a name ("" for a typed number). */
export function pickedChat(entry) {
  return {
    chat_jid: entry.jid,
    name: entry.typed ? "" : entry.name || entry.push_name || entry.business_name || "",
  };
}
