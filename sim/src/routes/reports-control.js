import { controlBody, optionalInteger, optionalString } from "../control/input.js";
import { HttpError } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";
import { orgById } from "../store/queries.js";

// The control API's lever on the report tabs: an application registers a one-time
// code now, which the customer confirms after `confirm_after_ms` (never without it)
// and which runs out after `expire_after_ms` (15 minutes by default).
let added = 0;

function addVerification(ctx) {
  const body = controlBody(ctx);
  const orgId = optionalString(body, "org_id") ?? "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
  if (!orgById(ctx.store.db, orgId)) throw new HttpError(404, "no such organisation");
  const confirmAfter = optionalInteger(body, "confirm_after_ms");
  const expireAfter = optionalInteger(body, "expire_after_ms") ?? 15 * 60_000;
  const reports = ctx.store.db.reports;
  const created = Date.now() - reports.seeded_at;
  added += 1;
  const phone = optionalString(body, "phone") ?? "6281299887766";
  const row = {
    id: `otp-added-${added}`,
    org_id: orgId,
    created_ms: created,
    device_jid: optionalString(body, "device_jid") ?? "6281234567890@s.whatsapp.net",
    code: optionalString(body, "code") ?? `PLS-${String(100000 + added)}`,
    reference: optionalString(body, "reference") ?? "",
    phone: optionalString(body, "restrict_phone") ?? "",
    expires_ms: created + expireAfter,
    confirm_ms: confirmAfter === undefined ? null : created + confirmAfter,
    confirmed_phone: phone,
  };
  reports.verifications.push(row);
  return jsonReply(200, { ok: true, id: row.id });
}

export function reportControlRoutes(router) {
  router.post("/__control/reports/verification", addVerification);
}
