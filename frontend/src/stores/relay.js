import { reactive } from "vue";
import { onEvent } from "../bridge.js";
import { host } from "../host.js";

/** Whether this PC relays WhatsApp connections, whether it is online, and its identity. */
export const relayStore = reactive({ enabled: false, online: false, id: "", label: "" });

function apply(state) {
  relayStore.enabled = Boolean(state?.enabled);
  relayStore.online = Boolean(state?.online);
  relayStore.id = state?.id ?? "";
  relayStore.label = state?.label ?? "";
}

let watching = null;

/**
 * Follows the relay for the life of the page: the "relay" event moves `online`, and the
 * host's current state fills the store once. Later calls return the first call's promise.
 * The relay runs in the background, so a failing state query is not reported.
 */
export function startRelayWatch() {
  if (watching) return watching;
  onEvent("relay", (online) => {
    relayStore.online = Boolean(online);
  });
  watching = host.RelayState().then(apply, () => {});
  return watching;
}

/** Turns relaying on or off; resolves to the new state, rejects with the host's error. */
export async function setRelayEnabled(on) {
  const state = await host.SetRelay(Boolean(on));
  apply(state);
  return state;
}
