import { chatAt } from "../store/chats.js";
import { deviceByJid, userById } from "../store/queries.js";
import { inboxTiming, stopClock, wakeAt } from "./inbox-clock.js";
import { postOwnMessage, publishChat } from "./inbox-events.js";
import { expireTransfer } from "./inbox-handover.js";

// What falls due in the inbox: scheduled messages go out at their time, and
// transfer requests nobody answered run out. One wake-up for the soonest of
// them, set again after every change that may move it.
export function armInbox(store) {
  const expiry = inboxTiming(store).transfer_expiry_ms;
  let soonest = null;
  const consider = (at) => {
    if (soonest === null || at < soonest) soonest = at;
  };
  for (const entry of store.inbox.scheduled) {
    if (entry.status === "pending") consider(Date.parse(entry.send_at));
  }
  for (const chat of store.inbox.chats) {
    if (chat.transfer_to !== "") consider(chat.transfer_at + expiry);
  }
  wakeAt(store, soonest, () => {
    runDue(store);
    armInbox(store);
  });
}

// Back to the seed's timers after a reset (also at start).
export function restartInbox(store, { resetTiming = false } = {}) {
  stopClock(store, { resetTiming });
  armInbox(store);
}

function runDue(store) {
  const now = Date.now();
  const due = store.inbox.scheduled
    .filter((e) => e.status === "pending" && Date.parse(e.send_at) <= now)
    .sort((a, b) => a.send_at.localeCompare(b.send_at));
  for (const entry of due) deliverScheduled(store, entry);
  const expiry = inboxTiming(store).transfer_expiry_ms;
  for (const chat of store.inbox.chats) {
    if (chat.transfer_to !== "" && chat.transfer_at + expiry <= now) expireTransfer(store, chat);
  }
}

// Sent in the name of whoever scheduled it; it fails when the number is offline.
function deliverScheduled(store, entry) {
  const chat = chatAt(store.inbox, entry.device_jid, entry.chat_jid);
  const device = deviceByJid(store.db, entry.device_jid);
  if (!chat || !device?.connected) {
    entry.status = "failed";
    return;
  }
  entry.status = "sent";
  const author = userById(store.db, Number(entry.created_by));
  postOwnMessage(store, chat, { text: entry.body, senderName: author?.full_name ?? "" });
  publishChat(store, chat);
}
