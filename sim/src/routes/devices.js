import { ok } from "../http/envelope.js";
import { devicesFor } from "../store/queries.js";
import { deviceView } from "../views/device.js";

function listDevices(ctx) {
  return ok(devicesFor(ctx.store.db, ctx.org.id, ctx.member).map(deviceView));
}

export function deviceRoutes({ http: router }) {
  router.get("/api/wa/devices", listDevices, { permission: "org.chat.read" });
}
