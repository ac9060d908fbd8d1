import { HttpError, ok } from "../http/envelope.js";
import {
  READ,
  REPLY,
  assertMayReply,
  bodyOf,
  chatOf,
  chatRef,
  chatSource,
  invalid,
  me,
  orgDeviceJids,
  queryText,
  textField,
} from "./inbox-common.js";
import { armInbox } from "./inbox-due.js";
import { publishNote, recordNote } from "./inbox-events.js";
import { noteView, scheduledView } from "./inbox-views.js";

// Internal notes of a chat (with its assignment events) and scheduled messages.
const MAX_NOTE = 5000;
const MAX_SCHEDULED = 4096;

function listNotes(ctx) {
  const { device, chatJid } = chatRef(ctx, chatSource(ctx));
  const notes = ctx.store.inbox.notes
    .filter((n) => n.device_jid === device.jid && n.chat_jid === chatJid)
    .sort((a, b) => a.created_at.localeCompare(b.created_at));
  return ok(notes.map(noteView));
}

function addNote(ctx) {
  const body = bodyOf(ctx);
  const { chat } = chatOf(ctx, body);
  const text = textField(body, "body", { required: true, label: "Catatan", max: MAX_NOTE });
  const user = me(ctx);
  const note = {
    id: ctx.store.inbox.rng.uuid(),
    device_jid: chat.device_jid,
    chat_jid: chat.chat_jid,
    kind: "note",
    body: text.trim(),
    user_id: user.id,
    user_name: user.name,
    created_at: new Date().toISOString(),
    via: "",
    assignee_id: "",
    assignee_name: "",
  };
  recordNote(ctx.store, note);
  return ok(noteView(note));
}

// The entry with `id` from the list, on one of the organisation's numbers.
function ownedEntry(ctx, list, what) {
  const id = queryText(ctx, "id");
  if (id === "") throw invalid("id", `${what} wajib dipilih.`);
  const devices = orgDeviceJids(ctx);
  const index = list.findIndex((e) => e.id === id && devices.has(e.device_jid));
  if (index < 0) throw new HttpError(404, `${what} tidak ditemukan`);
  return index;
}

// Only the author deletes a note, whatever their other rights.
function deleteNote(ctx) {
  const notes = ctx.store.inbox.notes;
  const index = ownedEntry(ctx, notes, "Catatan");
  const note = notes[index];
  if (note.kind === "assign") throw invalid("id", "Riwayat penugasan tidak bisa dihapus.");
  if (note.user_id !== me(ctx).id) {
    throw new HttpError(403, "Anda hanya bisa menghapus catatan sendiri");
  }
  notes.splice(index, 1);
  publishNote(ctx.store, note, true);
  return ok(null);
}

function listScheduled(ctx) {
  const { device, chatJid } = chatRef(ctx, chatSource(ctx));
  const entries = ctx.store.inbox.scheduled
    .filter((s) => s.device_jid === device.jid && s.chat_jid === chatJid)
    .sort((a, b) => a.send_at.localeCompare(b.send_at));
  return ok(entries.map(scheduledView));
}

// A text sent in the caller's name at `send_at`, under the same rules as sending now.
function schedule(ctx) {
  const body = bodyOf(ctx);
  const { device, chat } = chatOf(ctx, body);
  assertMayReply(ctx, device, chat);
  const text = textField(body, "body", { required: true, label: "Pesan", max: MAX_SCHEDULED });
  const sendAt = textField(body, "send_at", { required: true, label: "Waktu kirim" });
  const at = Date.parse(sendAt);
  if (Number.isNaN(at)) throw invalid("send_at", "Waktu kirim tidak valid.");
  if (at <= Date.now()) throw invalid("send_at", "Waktu kirim harus di masa depan.");
  const entry = {
    id: ctx.store.inbox.rng.uuid(),
    device_jid: chat.device_jid,
    chat_jid: chat.chat_jid,
    status: "pending",
    send_at: new Date(at).toISOString(),
    body: text,
    created_by: me(ctx).id,
  };
  ctx.store.inbox.scheduled.push(entry);
  armInbox(ctx.store);
  return ok(scheduledView(entry));
}

function cancelScheduled(ctx) {
  const list = ctx.store.inbox.scheduled;
  const entry = list[ownedEntry(ctx, list, "Pesan terjadwal")];
  if (entry.status !== "pending") {
    throw new HttpError(409, "Pesan terjadwal ini sudah dikirim atau dibatalkan");
  }
  entry.status = "canceled";
  armInbox(ctx.store);
  return ok(null);
}

export function inboxNoteRoutes({ http: router }) {
  router.get("/api/wa/chats/notes", listNotes, { permission: READ });
  router.post("/api/wa/chats/notes", addNote, { permission: REPLY });
  router.delete("/api/wa/chats/notes", deleteNote, { permission: REPLY });
  router.get("/api/wa/chats/scheduled", listScheduled, { permission: READ });
  router.post("/api/wa/chats/scheduled", schedule, { permission: REPLY });
  router.delete("/api/wa/chats/scheduled", cancelScheduled, { permission: REPLY });
}
