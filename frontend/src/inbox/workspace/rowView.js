// What one row of the side list shows, and the same read out as one line: the row's name for
// screen readers and speech input, the contact first and then what the eye finds on the row.
import { chatName } from "../../format/jid.js";
import { chatSnippet } from "../../format/text.js";
import { listTime } from "../../format/time.js";

const same = (a, b) => a !== null && a !== undefined && a !== "" && String(a) === String(b);

/**
 * The row's parts. ctx: `meId`, `members` (user id → name), `viewers` ({ name, typing }),
 * `overdue` (minutes past the SLA, or null), `slaMinutes`, `sendFailed`, `now`.
 */
export function chatRowView(chat, ctx = {}) {
  const { meId = "", members = {}, viewers = [], overdue = null, slaMinutes = 0 } = ctx;
  const typing = viewers.find((v) => v.typing) ?? null;
  const assigneeId = chat.assignee_id;
  let assignee = "";
  if (assigneeId) {
    assignee = same(assigneeId, meId) ? "Kamu" : members[String(assigneeId)] || "Agen lain";
  }
  let handOver = "";
  if (chat.transfer_to)
    handOver = same(chat.transfer_to, meId) ? "Dioper ke kamu" : "Menunggu oper";
  return {
    name: chatName(chat),
    overdue,
    slaTitle: `Melewati SLA ${slaMinutes} menit`,
    time: listTime(chat.last_message_at, ctx.now),
    typing: typing ? `${typing.name} mengetik…` : "",
    fromMe: Boolean(chat.last_from_me),
    snippet: chatSnippet(chat),
    watchers:
      !typing && viewers.length > 0
        ? `${viewers.map((v) => v.name).join(", ")} sedang melihat`
        : "",
    pinned: Boolean(chat.pinned_at),
    sendFailed: Boolean(ctx.sendFailed),
    unread: Number(chat.unread_count) || 0,
    handOver,
    labels: chat.labels ?? [],
    assignee,
  };
}

/**
 * The row read out, parts joined by ", ": the contact, the unread count ("3 belum dibaca"), the
 * SLA badge with its tooltip, the time, who is typing or the preview ("Kamu: " before an own
 * message), who is looking, "Disematkan", "Gagal terkirim", the hand-over, the labels and
 * "dipegang" with the assignee. Empty parts are left out.
 */
export function rowSpeechParts(view) {
  let preview = view.typing;
  if (!preview && view.snippet) preview = view.fromMe ? `Kamu: ${view.snippet}` : view.snippet;
  return [
    view.name,
    view.unread > 0 ? `${view.unread} belum dibaca` : "",
    view.overdue !== null ? `${view.overdue} mnt, ${view.slaTitle}` : "",
    view.time,
    preview,
    view.watchers,
    view.pinned ? "Disematkan" : "",
    view.sendFailed ? "Gagal terkirim" : "",
    view.handOver,
    ...view.labels,
    view.assignee ? `dipegang ${view.assignee}` : "",
  ].filter((part) => part !== "");
}

/** The row's name: its spoken parts as one line. */
export function rowName(view) {
  return rowSpeechParts(view).join(", ");
}
