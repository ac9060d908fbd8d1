import { HttpError, ok } from "../http/envelope.js";
import { assignNote } from "../seed/inbox.js";
import {
  MANAGE,
  REPLY,
  SUPERVISE,
  bodyOf,
  booleanField,
  can,
  chatOf,
  invalid,
  me,
  memberById,
  publish,
  textField,
} from "./inbox-common.js";
import { chatView, noteView } from "./inbox-views.js";

// Chat actions: status, pin, labels, assignment and transfer. Each answers the
// chat as it is now and announces it on the chat feed.
const MAX_LABELS = 10;

function answer(ctx, chat, notes = []) {
  for (const note of notes) {
    ctx.store.inbox.notes.push(note);
    publish(ctx, {
      kind: "note",
      note: { ...noteView(note), device_jid: chat.device_jid, chat_jid: chat.chat_jid },
      deleted: false,
    });
  }
  const view = chatView(chat);
  publish(ctx, { kind: "chat", chat: view });
  return ok(view);
}

function setStatus(ctx) {
  const body = bodyOf(ctx);
  const { chat } = chatOf(ctx, body);
  const status = textField(body, "status", { required: true, label: "Status" });
  if (!["open", "resolved"].includes(status)) {
    throw invalid("status", "Status harus open atau resolved.");
  }
  chat.status = status;
  if (status === "resolved") {
    chat.unread_count = 0;
    chat.waiting_since = null;
  }
  return answer(ctx, chat);
}

function setPinned(ctx) {
  const body = bodyOf(ctx);
  const { chat } = chatOf(ctx, body);
  const pinned = booleanField(body, "pinned", { required: true });
  if (pinned !== (chat.pinned_at !== null)) {
    chat.pinned_at = pinned ? new Date().toISOString() : null;
  }
  return answer(ctx, chat);
}

function setLabels(ctx) {
  const body = bodyOf(ctx);
  const { chat } = chatOf(ctx, body);
  const labels = body.labels;
  if (!Array.isArray(labels) || labels.some((l) => typeof l !== "string")) {
    throw invalid("labels", "Label harus berupa daftar teks.");
  }
  const names = [...new Set(labels.map((l) => l.trim()).filter((l) => l !== ""))];
  if (names.length > MAX_LABELS) {
    throw invalid("labels", `Maksimal ${MAX_LABELS} label per chat.`);
  }
  chat.labels = names;
  return answer(ctx, chat);
}

function assign(ctx) {
  const body = bodyOf(ctx);
  const { chat } = chatOf(ctx, body);
  if (!("assignee_id" in body)) throw invalid("assignee_id", "Penerima chat wajib dikirim.");
  const assigneeId = textField(body, "assignee_id", { label: "Penerima chat" });
  const target = assigneeId === "" ? null : memberById(ctx, assigneeId);
  if (assigneeId !== "" && !target) {
    throw invalid("assignee_id", "Anggota tidak ditemukan di nomor ini.");
  }
  chat.assignee_id = assigneeId;
  chat.transfer_to = "";
  const note = assignNote(ctx.store.inbox, chat, {
    via: "",
    user: ctx.user,
    assignee: target && { id: target.user_id, full_name: target.name },
    at: Date.now(),
  });
  return answer(ctx, chat, [note]);
}

const NO_TRANSFER = "Tidak ada permintaan oper untuk chat ini";

function transfer(ctx) {
  const body = bodyOf(ctx);
  const { chat } = chatOf(ctx, body);
  const action = textField(body, "action", { required: true, label: "Aksi" });
  const to = textField(body, "to", { label: "Rekan tujuan" });
  const reason = textField(body, "reason", { label: "Alasan", max: 500 }).trim();
  const user = me(ctx);
  const member = (id) => {
    const found = memberById(ctx, id);
    return found && { id: found.user_id, full_name: found.name };
  };
  const note = (via, assignee, text = "") =>
    assignNote(ctx.store.inbox, chat, {
      via,
      user: ctx.user,
      assignee,
      at: Date.now(),
      body: text,
    });

  switch (action) {
    case "request": {
      if (to === "") throw invalid("to", "Pilih rekan tujuan.");
      const target = member(to);
      if (!target) throw invalid("to", "Anggota tidak ditemukan di nomor ini.");
      if (chat.assignee_id === "") throw new HttpError(409, "Chat ini belum dipegang siapa pun");
      if (chat.assignee_id === to) throw invalid("to", "Chat ini sudah dipegang rekan tersebut.");
      if (chat.assignee_id !== user.id && !can(ctx, SUPERVISE)) {
        throw new HttpError(403, "Hanya pemegang chat yang bisa mengoper chat ini");
      }
      chat.transfer_to = to;
      return answer(ctx, chat, [note("requested", target, reason)]);
    }
    case "accept":
    case "decline": {
      if (chat.transfer_to === "") throw new HttpError(409, NO_TRANSFER);
      if (chat.transfer_to !== user.id && !can(ctx, SUPERVISE)) {
        throw new HttpError(403, "Permintaan oper ini bukan untuk Anda");
      }
      const target = member(chat.transfer_to);
      if (action === "accept") chat.assignee_id = chat.transfer_to;
      chat.transfer_to = "";
      return answer(ctx, chat, [note(action === "accept" ? "accepted" : "declined", target)]);
    }
    case "cancel": {
      if (chat.transfer_to === "") throw new HttpError(409, NO_TRANSFER);
      if (chat.assignee_id !== user.id && !can(ctx, SUPERVISE)) {
        throw new HttpError(403, "Hanya pemegang chat yang bisa membatalkan oper");
      }
      const target = member(chat.transfer_to);
      chat.transfer_to = "";
      return answer(ctx, chat, [note("canceled", target)]);
    }
    default:
      throw invalid("action", "Aksi oper harus request, accept, decline, atau cancel.");
  }
}

export function inboxActionRoutes({ http: router }) {
  router.patch("/api/wa/chats/status", setStatus, { permission: REPLY });
  router.patch("/api/wa/chats/pin", setPinned, { permission: MANAGE });
  router.patch("/api/wa/chats/labels", setLabels, { permission: MANAGE });
  router.patch("/api/wa/chats/assign", assign, { permission: MANAGE });
  router.post("/api/wa/chats/transfer", transfer, { permission: REPLY });
}
