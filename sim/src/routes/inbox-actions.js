import { ok } from "../http/envelope.js";
import { assignNote } from "../seed/inbox.js";
import { clearUnread } from "../store/chats.js";
import {
  MANAGE,
  REPLY,
  SUPERVISE,
  bodyOf,
  booleanField,
  chatOf,
  invalid,
  me,
  memberById,
  textField,
} from "./inbox-common.js";
import { publishChat, recordNote } from "./inbox-events.js";
import { armInbox } from "./inbox-due.js";
import { transfer } from "./inbox-transfer.js";
import { chatView } from "./inbox-views.js";

// Chat actions: status, pin, labels, assignment and transfer. Each answers the
// chat as it is now (with the caller's unread count) and announces it on the
// chat feed.
const MAX_LABELS = 10;

function answer(ctx, chat) {
  publishChat(ctx.store, chat);
  return ok(chatView(chat, me(ctx).id));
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
    clearUnread(chat);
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

// A supervisor gives the chat to a member of the number, or back to the queue
// (""); a pending transfer request ends with it.
function assign(ctx) {
  const body = bodyOf(ctx);
  const { device, chat } = chatOf(ctx, body);
  if (!("assignee_id" in body)) throw invalid("assignee_id", "Penerima chat wajib dikirim.");
  const assigneeId = textField(body, "assignee_id", { label: "Penerima chat" });
  const target = assigneeId === "" ? null : memberById(ctx, device, assigneeId);
  if (assigneeId !== "" && !target) {
    throw invalid("assignee_id", "Anggota tidak ditemukan di nomor ini.");
  }
  chat.assignee_id = assigneeId;
  chat.transfer_to = "";
  chat.transfer_at = 0;
  recordNote(
    ctx.store,
    assignNote(ctx.store.inbox, chat, {
      via: "",
      user: ctx.user,
      assignee: target,
      at: Date.now(),
    }),
  );
  armInbox(ctx.store);
  return answer(ctx, chat);
}

// The transfer steps announce the chat themselves.
function transferRoute(ctx) {
  return ok(chatView(transfer(ctx, bodyOf(ctx)), me(ctx).id));
}

export function inboxActionRoutes({ http: router }) {
  router.patch("/api/wa/chats/status", setStatus, { permission: MANAGE });
  router.patch("/api/wa/chats/pin", setPinned, { permission: MANAGE });
  router.patch("/api/wa/chats/labels", setLabels, { permission: MANAGE });
  router.patch("/api/wa/chats/assign", assign, { permission: SUPERVISE });
  router.post("/api/wa/chats/transfer", transferRoute, { permission: REPLY });
}
