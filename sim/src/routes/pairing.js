import { createHash, randomBytes } from "node:crypto";
import { controlBody, optionalString } from "../control/input.js";
import { HttpError, ok } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";
import { deviceByJid, devicesOf } from "../store/queries.js";
import { deviceView } from "../views/device.js";
import { setDeviceState } from "./inbox-events.js";

// Pairing a number by QR code and signing one out. A pairing shows a code that changes every
// PAIRING_ROTATE_MS, as a phone's linking screen expects; the control API's "scan" plays the
// phone that reads the code shown now, which adds the number as connected.
export const PAIRING_ROTATE_MS = 20_000;
const MANAGE = { permission: "org.device.manage" };
const NOT_FOUND = "Perangkat tidak ditemukan";

function codeAt(pairing, now = Date.now()) {
  const step = Math.floor((now - pairing.started_at) / PAIRING_ROTATE_MS);
  const digest = createHash("sha256").update(`${pairing.ref}:${step}`).digest("base64");
  return `2@${pairing.ref}${step.toString(36)},${digest.slice(0, 43)}`;
}

// POST /api/wa/devices: a new pairing for the organisation (an older one is dropped).
function pair(ctx) {
  const state = ctx.store.db.connections;
  const pairing = {
    org_id: ctx.org.id,
    ref: randomBytes(18).toString("base64url"),
    started_at: Date.now(),
  };
  state.pairings = state.pairings.filter((p) => p.org_id !== ctx.org.id).concat(pairing);
  return ok({ qr: codeAt(pairing) });
}

// DELETE /api/wa/devices/:jid: the number leaves WhatsApp and the organisation's list.
function signOut(ctx) {
  const device = devicesOf(ctx.store.db, ctx.org.id).find((d) => d.jid === ctx.params.jid);
  if (!device) throw new HttpError(404, NOT_FOUND);
  setDeviceState(ctx.store, device, false, "logged_out");
  ctx.store.db.devices = ctx.store.db.devices.filter((d) => d !== device);
  return ok(null);
}

function pairingView(pairing) {
  const now = Date.now();
  const age = now - pairing.started_at;
  return {
    org_id: pairing.org_id,
    qr: codeAt(pairing, now),
    changes_in_ms: PAIRING_ROTATE_MS - (age % PAIRING_ROTATE_MS),
  };
}

// {qr?, org_id?, phone?, push_name?}: the phone reads `qr` (which must be the code shown now),
// or the newest pairing's code. Answers the new device.
function scan(ctx) {
  const body = controlBody(ctx);
  const state = ctx.store.db.connections;
  const qr = optionalString(body, "qr");
  const orgId = optionalString(body, "org_id");
  const pairing = state.pairings
    .filter((p) => (qr === undefined || codeAt(p) === qr) && (!orgId || p.org_id === orgId))
    .at(-1);
  if (!pairing) throw new HttpError(404, qr ? "no pairing shows this code now" : "no pairing");
  const phone =
    optionalString(body, "phone") ?? `6281990000${String(++state.paired).padStart(3, "0")}`;
  if (!/^\d{6,15}$/.test(phone)) throw new HttpError(400, "phone must be digits");
  const jid = `${phone}@s.whatsapp.net`;
  if (deviceByJid(ctx.store.db, jid)) throw new HttpError(409, `${jid} is already paired`);
  const device = {
    org_id: pairing.org_id,
    jid,
    name: "",
    push_name: optionalString(body, "push_name") ?? "Nomor Baru",
    connected: false,
    relays: [],
    relay_active: "",
  };
  ctx.store.db.devices.push(device);
  state.pairings = state.pairings.filter((p) => p !== pairing);
  setDeviceState(ctx.store, device, true, "");
  return jsonReply(200, { ok: true, device: deviceView(device) });
}

export function pairingRoutes({ http: router }) {
  router.post("/api/wa/devices", pair, MANAGE);
  router.delete("/api/wa/devices/:jid", signOut, MANAGE);
}

export function pairingControlRoutes(router) {
  router.get("/__control/pairing", (ctx) =>
    jsonReply(200, ctx.store.db.connections.pairings.map(pairingView)),
  );
  router.post("/__control/pairing/scan", scan);
}
