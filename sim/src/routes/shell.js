import { HttpError, ok, validationError } from "../http/envelope.js";
import { readJson } from "../http/request.js";
import { devicesOf } from "../store/queries.js";
import { deviceView } from "../views/device.js";

// What the desktop shell asks for around the inbox: the per-number relay lists of the relay
// dialog. (The bell's counter and the team threads live in notifications.js and team-chat.js.)

const MAX_RELAYS = 5;

function relayList(value) {
  if (!Array.isArray(value)) throw validationError({ relays: ["Relay harus berupa daftar."] });
  if (value.length > MAX_RELAYS) {
    throw validationError({ relays: [`Satu nomor paling banyak ${MAX_RELAYS} PC relay.`] });
  }
  const seen = new Set();
  return value.map((entry) => {
    const id = entry?.id;
    if (typeof id !== "string" || id === "" || seen.has(id)) {
      throw validationError({ relays: ["Setiap relay butuh id yang unik."] });
    }
    seen.add(id);
    return { id, label: typeof entry.label === "string" ? entry.label : "" };
  });
}

function setRelays(ctx) {
  const body = readJson(ctx);
  if (!body || typeof body !== "object" || Array.isArray(body)) {
    throw new HttpError(400, "Format JSON tidak valid");
  }
  const jid = typeof body.device_jid === "string" ? body.device_jid : "";
  const device = devicesOf(ctx.store.db, ctx.org.id).find((d) => d.jid === jid);
  if (!device) throw new HttpError(404, "Nomor WhatsApp tidak ditemukan");
  device.relays = relayList(body.relays);
  return ok(deviceView(device));
}

export function shellRoutes({ http: router }) {
  router.patch("/api/wa/devices", setRelays, { permission: "org.device.manage" });
}
