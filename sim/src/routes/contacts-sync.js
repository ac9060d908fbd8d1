import { ok } from "../http/envelope.js";
import { devicesOf } from "../store/queries.js";

// Pulling the phone book from the organisation's connected phones. One sync per
// organisation every few minutes: a sync within that time answers `cooldown` with the
// seconds left; without a connected phone nothing happens (every field empty). A failing
// sync (`failed`) is made with a forced answer.
export const SYNC_COOLDOWN_MS = 5 * 60_000;
const lastSync = new WeakMap();

export function syncContacts(ctx) {
  let times = lastSync.get(ctx.store.db);
  if (!times) lastSync.set(ctx.store.db, (times = new Map()));
  const connected = devicesOf(ctx.store.db, ctx.org.id).filter((d) => d.connected);
  if (connected.length === 0)
    return ok({ synced: 0, cooldown: false, retry_after: 0, failed: false });
  const now = Date.now();
  const since = now - (times.get(ctx.org.id) ?? -Infinity);
  if (since < SYNC_COOLDOWN_MS) {
    const retry = Math.ceil((SYNC_COOLDOWN_MS - since) / 1000);
    return ok({ synced: 0, cooldown: true, retry_after: retry, failed: false });
  }
  times.set(ctx.org.id, now);
  return ok({ synced: connected.length, cooldown: false, retry_after: 0, failed: false });
}
