import { fail, ok } from "./envelope.js";

// The answer a forced-behaviour rule stands for: a raw body, a JSON value as
// given, or else an envelope for the status.
export function forcedReply(rule) {
  const headers = rule.headers ?? {};
  if (rule.body !== undefined) {
    return { status: rule.status, body: rule.body, contentType: rule.contentType, headers };
  }
  if (rule.json !== undefined) return { status: rule.status, json: rule.json, headers };
  const reply = rule.status >= 400 ? fail(rule.status) : ok(null, { status: rule.status });
  return { ...reply, headers };
}
