// The notification feed's one subscription, shared out by kind: team chat messages,
// membership changes and plain notifications.

import { onEvent } from "../bridge.js";

const subscribers = {
  notification: new Set(),
  team: new Set(),
  memberships: new Set(),
};

/** Adds fn to the channel "notification", "team" or "memberships"; returns its removal. */
export function subscribeNotif(channel, fn) {
  const set = subscribers[channel];
  if (!set) throw new Error(`unknown notification channel "${channel}"`);
  set.add(fn);
  return () => set.delete(fn);
}

function deliver(channel, ...args) {
  for (const fn of [...subscribers[channel]]) {
    try {
      fn(...args);
    } catch (err) {
      console.error(`${channel} subscriber failed:`, err);
    }
  }
}

function route(payload) {
  const event = payload?.event;
  if (!event) deliver("notification", payload);
  else if (event === "team.message") deliver("team", payload.message);
  else if (event === "memberships.changed") deliver("memberships");
}

let started = false;

/** Subscribes to "notif" for the life of the page; later calls do nothing. */
export function startNotifFanout() {
  if (started) return;
  started = true;
  onEvent("notif", route);
}
