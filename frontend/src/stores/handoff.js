import { reactive } from "vue";
import { goSection } from "./nav.js";

/**
 * A broadcast prefill handed from one screen to the campaigns screen ({device_jid, name,
 * recipients: [{phone, name}], source}); it waits here until the campaigns screen takes it,
 * so it survives that screen being loaded for the first time.
 */
export const handoffStore = reactive({ broadcast: null });

/** Hands a broadcast prefill to the campaigns screen and shows it. */
export function handBroadcast(prefill) {
  handoffStore.broadcast = { ...prefill, at: Date.now() };
  goSection("campaigns");
}

/** The waiting prefill, once: the campaigns screen calls this when it is shown. */
export function takeBroadcast() {
  const prefill = handoffStore.broadcast;
  handoffStore.broadcast = null;
  return prefill;
}

/** Sign-out and an organisation change drop a prefill nobody took. */
export function clearHandoff() {
  handoffStore.broadcast = null;
}
