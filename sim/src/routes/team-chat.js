import { ok } from "../http/envelope.js";
import { orgById, userById } from "../store/queries.js";
import { feedHub } from "./feeds-hub.js";
import { bodyOf, invalid, queryText, textField } from "./inbox-common.js";

// The organisation's internal messenger: the shared thread with every member and one
// private thread with each colleague, unread counts per user, and every new message
// delivered live ("team.message") to the members who see that thread.
const PAGE = 50;
const MAX_BODY = 2000;

const state = (ctx) => ctx.store.db.teamChat;
const readKey = (ctx, userId, peer) => `${ctx.org.id}|${userId}|${peer}`;

// The thread a message belongs to, seen by `userId`: "" shared, else the colleague's id.
function peerOf(message, userId) {
  if (message.recipient_id === null) return "";
  return String(message.sender_id === userId ? message.recipient_id : message.sender_id);
}

function inThread(message, userId, peer) {
  if (peer === "") return message.recipient_id === null;
  return (
    message.recipient_id !== null &&
    (message.sender_id === userId || message.recipient_id === userId) &&
    peerOf(message, userId) === peer
  );
}

function colleagues(ctx) {
  return orgById(ctx.store.db, ctx.org.id).members.filter((m) => m.user_id !== ctx.user.id);
}

// "" for the shared thread, else the id of a colleague in this organisation (as text).
function peerFrom(ctx, value) {
  if (value === "" || value === null || value === undefined) return "";
  const peer = String(value);
  if (!colleagues(ctx).some((m) => String(m.user_id) === peer)) {
    throw invalid("peer", "Rekan tidak ditemukan di organisasi ini.");
  }
  return peer;
}

function view(ctx, message) {
  return {
    ...message,
    sender_name: userById(ctx.store.db, message.sender_id)?.full_name ?? "",
  };
}

function threadMessages(ctx, peer) {
  return state(ctx).messages.filter(
    (m) => m.organization_id === ctx.org.id && inThread(m, ctx.user.id, peer),
  );
}

function threads(ctx) {
  const reads = state(ctx).reads;
  const row = (peer, name) => {
    const list = threadMessages(ctx, peer);
    const mark = reads[readKey(ctx, ctx.user.id, peer)] ?? 0;
    return {
      peer_id: peer === "" ? null : Number(peer),
      name,
      last_at: list.at(-1)?.created_at ?? "",
      unread: list.filter((m) => m.sender_id !== ctx.user.id && m.id > mark).length,
    };
  };
  return ok([
    row("", "Semua anggota"),
    ...colleagues(ctx).map((m) =>
      row(String(m.user_id), userById(ctx.store.db, m.user_id)?.full_name ?? ""),
    ),
  ]);
}

function messages(ctx) {
  const peer = peerFrom(ctx, queryText(ctx, "peer"));
  const beforeText = queryText(ctx, "before");
  const before = beforeText === "" ? Infinity : Number(beforeText);
  if (Number.isNaN(before)) throw invalid("before", "before harus berupa angka.");
  const older = threadMessages(ctx, peer).filter((m) => m.id < before);
  return ok(
    older
      .slice(-PAGE)
      .reverse()
      .map((m) => view(ctx, m)),
  );
}

function markRead(ctx) {
  const peer = peerFrom(ctx, bodyOf(ctx).peer);
  const newest = threadMessages(ctx, peer).at(-1);
  state(ctx).reads[readKey(ctx, ctx.user.id, peer)] = newest?.id ?? 0;
  return ok(null);
}

function send(ctx) {
  const input = bodyOf(ctx);
  const peer = peerFrom(ctx, input.peer);
  const text = textField(input, "body", { required: true, label: "Pesan", max: MAX_BODY }).trim();
  const chat = {
    device_jid: textField(input, "device_jid", { label: "Nomor WhatsApp" }),
    chat_jid: textField(input, "chat_jid", { label: "Chat" }),
    chat_name: textField(input, "chat_name", { label: "Nama chat", max: 200 }),
  };
  const team = state(ctx);
  team.seq += 1;
  const message = {
    id: team.seq,
    organization_id: ctx.org.id,
    sender_id: ctx.user.id,
    recipient_id: peer === "" ? null : Number(peer),
    body: text,
    ...chat,
    created_at: new Date().toISOString(),
  };
  team.messages.push(message);
  // The sender has read their own thread up to here.
  team.reads[readKey(ctx, ctx.user.id, peer)] = message.id;
  const shown = view(ctx, message);
  const to =
    peer === ""
      ? new Set(orgById(ctx.store.db, ctx.org.id).members.map((m) => m.user_id))
      : new Set([ctx.user.id, Number(peer)]);
  feedHub(ctx.store).publish(
    "notifications",
    () => ({ event: "team.message", message: shown }),
    to,
  );
  return ok(shown);
}

export function teamChatRoutes({ http: router }) {
  router.get("/api/org/team-chat/threads", threads, { org: true });
  router.get("/api/org/team-chat/messages", messages, { org: true });
  router.post("/api/org/team-chat/messages", send, { org: true });
  router.post("/api/org/team-chat/read", markRead, { org: true });
}
