import { assignNote } from "../seed/inbox.js";
import { userPart } from "../seed/inbox-threads.js";
import { userById } from "../store/queries.js";
import { notifyUser, publishChat, recordNote } from "./inbox-events.js";

// What a hand-over tells the people involved, and how an unanswered request
// runs out. Both the transfer requests and the inbox clock use these.
const NOTICES = {
  requested: ["Ada chat dioper ke Anda", "{who} meminta Anda mengambil chat dengan {room}."],
  accepted: ["Oper chat diterima", "{who} mengambil chat dengan {room}."],
  declined: ["Oper chat ditolak", "{who} menolak chat dengan {room}."],
  canceled: ["Oper chat dibatalkan", "Oper chat dengan {room} dibatalkan."],
  expired: [
    "Oper chat kedaluwarsa",
    "{who} tidak menjawab tepat waktu; chat dengan {room} tetap di Anda.",
  ],
};

// A notification about the chat for user `to` (text id), unless that is the actor.
export function notice(store, { to, actorId, event, chat, who }) {
  if (to === "" || to === actorId) return;
  const phone = userPart(chat.chat_jid);
  const params = { who, room: chat.name || `+${phone}` };
  const fill = (text) => text.replace(/\{(\w+)\}/g, (_, key) => params[key] ?? "");
  const [title, body] = NOTICES[event];
  const query = new URLSearchParams({ device: chat.device_jid, chat: chat.chat_jid, phone });
  notifyUser(store, Number(to), {
    id: store.inbox.rng.uuid(),
    title: fill(title),
    body: fill(body),
    data: { i18n: `chat.hand_over.${event}`, params, url: `/dashboard/chats?${query}` },
    read_at: null,
    created_at: new Date().toISOString(),
  });
}

// An unanswered request runs out: the chat stays with its holder.
export function expireTransfer(store, chat) {
  const target = userById(store.db, Number(chat.transfer_to));
  chat.transfer_to = "";
  chat.transfer_at = 0;
  recordNote(
    store,
    assignNote(store.inbox, chat, { via: "expired", user: null, assignee: target, at: Date.now() }),
  );
  publishChat(store, chat);
  notice(store, {
    to: chat.assignee_id,
    actorId: "",
    event: "expired",
    chat,
    who: target?.full_name ?? "",
  });
}
