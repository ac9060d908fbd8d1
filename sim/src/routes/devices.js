import { ok } from "../http/envelope.js";
import { devicesOf } from "../store/queries.js";
import { deviceView } from "../views/device.js";

function listDevices(ctx) {
  return ok(devicesOf(ctx.store.db, ctx.org.id).map(deviceView));
}

export function deviceRoutes({ http: router }) {
  router.get("/api/wa/devices", listDevices, { permission: "org.chat.read" });
}
