import { ok } from "../http/envelope.js";
import { chatsOfDevice, markReadBy } from "../store/chats.js";
import {
  MANAGE,
  READ,
  bodyOf,
  booleanField,
  chatRef,
  chatSource,
  deviceOf,
  invalid,
  me,
  queryText,
} from "./inbox-common.js";
import { publishChat, publishToDevice } from "./inbox-events.js";
import { chatView } from "./inbox-views.js";

// The chat list and the signals a client sends while it shows a chat.
export const CHAT_PAGE_SIZE = 200;
const STATUSES = ["open", "resolved"];
const SORTS = ["", "newest", "oldest"];

function byNewest(a, b) {
  return (b.last_message_at ?? "").localeCompare(a.last_message_at ?? "");
}

function fitsAssignee(chat, assignee, userId) {
  if (assignee === "") return true;
  if (assignee === "me") return chat.assignee_id === userId || chat.transfer_to === userId;
  if (assignee === "none") return chat.assignee_id === "";
  return chat.assignee_id === assignee;
}

function listChats(ctx) {
  const device = deviceOf(ctx, queryText(ctx, "device_jid"));
  const status = queryText(ctx, "status");
  if (status !== "" && !STATUSES.includes(status)) {
    throw invalid("status", "Status harus open atau resolved.");
  }
  const sort = queryText(ctx, "sort");
  if (!SORTS.includes(sort)) throw invalid("sort", "Urutan harus newest atau oldest.");
  const offsetText = queryText(ctx, "offset") || "0";
  if (!/^\d+$/.test(offsetText)) throw invalid("offset", "Offset harus bilangan bulat positif.");
  const assignee = queryText(ctx, "assignee");
  const unanswered = ["1", "true"].includes(queryText(ctx, "unanswered"));
  const label = queryText(ctx, "label");
  const userId = me(ctx).id;

  const chats = chatsOfDevice(ctx.store.inbox, device.jid).filter(
    (c) =>
      (status === "" || c.status === status) &&
      fitsAssignee(c, assignee, userId) &&
      (!unanswered || (c.status === "open" && c.waiting_since !== null)) &&
      (label === "" || c.labels.includes(label)),
  );
  if (sort === "oldest") {
    chats.sort((a, b) => byNewest(b, a));
  } else {
    chats.sort(
      (a, b) => Number(b.pinned_at !== null) - Number(a.pinned_at !== null) || byNewest(a, b),
    );
  }
  const offset = Number(offsetText);
  return ok(chats.slice(offset, offset + CHAT_PAGE_SIZE).map((c) => chatView(c, userId)));
}

// Read for this user only; their other windows hear of it.
function markRead(ctx) {
  const { chat } = chatRef(ctx, bodyOf(ctx));
  if (chat && markReadBy(chat, me(ctx).id)) publishChat(ctx.store, chat, { only: ctx.user.id });
  return ok(null);
}

// The agent has the chat open (typing or not) or leaves it; colleagues see it.
function viewing(ctx) {
  const body = bodyOf(ctx);
  const { device, chatJid } = chatRef(ctx, body);
  const typing = booleanField(body, "typing");
  const leaving = booleanField(body, "leaving");
  const { id, name } = me(ctx);
  const frame = {
    kind: "viewer",
    viewer: {
      device_jid: device.jid,
      chat_jid: chatJid,
      user_id: id,
      name,
      typing,
      leaving,
    },
  };
  publishToDevice(ctx.store, device.jid, frame, { except: ctx.user.id });
  return ok(null);
}

// Subscribes to the contact's presence: answered by a presence frame. The
// contact counts as online when it wrote in the last ten minutes.
function presence(ctx) {
  const { device, chatJid, chat } = chatRef(ctx, bodyOf(ctx));
  const lastSeen = chat && !chat.last_from_me ? chat.last_message_at : null;
  const online = lastSeen !== null && Date.now() - Date.parse(lastSeen) < 10 * 60_000;
  publishToDevice(ctx.store, device.jid, {
    kind: "presence",
    presence: { device_jid: device.jid, jid: chatJid, online, last_seen: lastSeen },
  });
  return ok(null);
}

// Asks the phone for the chat's latest history again; everything the simulator
// has is already here, so nothing else changes.
function history(ctx) {
  chatRef(ctx, bodyOf(ctx));
  return ok(null);
}

function participants(ctx) {
  const { chat } = chatRef(ctx, chatSource(ctx));
  return ok((chat?.participants ?? []).map((p) => ({ ...p })));
}

export function inboxChatRoutes({ http: router }) {
  router.get("/api/wa/chats", listChats, { permission: READ });
  router.post("/api/wa/chats/read", markRead, { permission: READ });
  router.post("/api/wa/chats/viewing", viewing, { permission: READ });
  router.post("/api/wa/presence", presence, { permission: READ });
  router.post("/api/wa/chats/history", history, { permission: MANAGE });
  router.get("/api/wa/chats/participants", participants, { permission: READ });
}
