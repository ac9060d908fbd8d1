import { HttpError } from "../http/envelope.js";
import { assignNote } from "../seed/inbox.js";
import { armInbox } from "./inbox-due.js";
import { publishChat, recordNote } from "./inbox-events.js";
import { notice } from "./inbox-handover.js";
import { SUPERVISE, can, chatOf, invalid, me, memberById, textField } from "./inbox-common.js";

// Handing a chat over to a colleague: the holder (or a supervisor) asks, the
// colleague accepts or declines, the holder (or a supervisor) may cancel, and an
// unanswered request runs out after a while. Each step leaves an assignment
// note, announces the chat, and tells the other side on their notification feed.
const NO_TRANSFER = "Tidak ada permintaan oper untuk chat ini";

function settle(store, chat, { via, user, assignee, body = "" }) {
  recordNote(store, assignNote(store.inbox, chat, { via, user, assignee, at: Date.now(), body }));
  publishChat(store, chat);
  armInbox(store);
}

function requestTransfer(ctx, device, chat, body) {
  const to = textField(body, "to", { label: "Rekan tujuan" });
  const reason = textField(body, "reason", { label: "Alasan", max: 500 }).trim();
  const user = me(ctx);
  if (to === "") throw invalid("to", "Pilih rekan tujuan.");
  const target = memberById(ctx, device, to);
  if (!target) throw invalid("to", "Anggota tidak ditemukan di nomor ini.");
  if (chat.assignee_id === "") throw new HttpError(409, "Chat ini belum dipegang siapa pun");
  if (chat.assignee_id !== user.id && !can(ctx, SUPERVISE)) {
    throw new HttpError(403, "Hanya pemegang chat yang bisa mengoper chat ini");
  }
  if (chat.transfer_to !== "") {
    throw new HttpError(409, "Chat ini masih menunggu jawaban oper sebelumnya");
  }
  if (chat.assignee_id === to) throw invalid("to", "Chat ini sudah dipegang rekan tersebut.");
  chat.transfer_to = to;
  chat.transfer_at = Date.now();
  settle(ctx.store, chat, { via: "requested", user: ctx.user, assignee: target, body: reason });
  notice(ctx.store, { to, actorId: user.id, event: "requested", chat, who: user.name });
}

// Accept or decline: the colleague asked, or a supervisor for them.
function answerTransfer(ctx, device, chat, action) {
  const user = me(ctx);
  if (chat.transfer_to === "") throw new HttpError(409, NO_TRANSFER);
  if (chat.transfer_to !== user.id && !can(ctx, SUPERVISE)) {
    throw new HttpError(403, "Permintaan oper ini bukan untuk Anda");
  }
  const target = memberById(ctx, device, chat.transfer_to);
  const holder = chat.assignee_id;
  if (action === "accept") chat.assignee_id = chat.transfer_to;
  chat.transfer_to = "";
  chat.transfer_at = 0;
  const event = action === "accept" ? "accepted" : "declined";
  settle(ctx.store, chat, { via: event, user: ctx.user, assignee: target });
  notice(ctx.store, { to: holder, actorId: user.id, event, chat, who: target?.full_name ?? "" });
}

function cancelTransfer(ctx, device, chat) {
  const user = me(ctx);
  if (chat.transfer_to === "") throw new HttpError(409, NO_TRANSFER);
  if (chat.assignee_id !== user.id && !can(ctx, SUPERVISE)) {
    throw new HttpError(403, "Hanya pemegang chat yang bisa membatalkan oper");
  }
  const to = chat.transfer_to;
  chat.transfer_to = "";
  chat.transfer_at = 0;
  settle(ctx.store, chat, {
    via: "canceled",
    user: ctx.user,
    assignee: memberById(ctx, device, to),
  });
  notice(ctx.store, { to, actorId: user.id, event: "canceled", chat, who: user.name });
}

// POST /api/wa/chats/transfer {device_jid, chat_jid, action, to?, reason?}; gives the chat.
export function transfer(ctx, body) {
  const { device, chat } = chatOf(ctx, body);
  const action = textField(body, "action", { required: true, label: "Aksi" });
  switch (action) {
    case "request":
      requestTransfer(ctx, device, chat, body);
      break;
    case "accept":
    case "decline":
      answerTransfer(ctx, device, chat, action);
      break;
    case "cancel":
      cancelTransfer(ctx, device, chat);
      break;
    default:
      throw invalid("action", "Aksi oper harus request, accept, decline, atau cancel.");
  }
  return chat;
}
