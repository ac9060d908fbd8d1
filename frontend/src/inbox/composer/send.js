// Optimistic text sends: the pending bubble shown at once and its reconciliation with the
// service's answer and echo frame.
import { LOCAL_ID_PREFIX } from "../pane/messages.js";
import { mentionNames, mentionTexts } from "./mentions.js";

/** The bubble shown while the service has not answered yet. */
export function pendingMessage({ text, picked, replyTo, me, chatJid, now = Date.now() }) {
  return {
    id: `${LOCAL_ID_PREFIX}${now}`,
    message_id: "",
    pending: true,
    from_me: true,
    status: "pending",
    text,
    mentions: mentionTexts(text, picked ?? []),
    // Kept when the service's copy (with "@" and numbers) replaces this bubble.
    mention_names: mentionNames(text, picked ?? []),
    reply_to_id: replyTo?.message_id ?? "",
    sent_at: new Date(now).toISOString(),
    sent_by_name: me?.full_name || me?.first_name || "",
    chat_jid: chatJid,
  };
}

/** An own note the service has not taken yet (shown only while it waits for the connection). */
export function localNote({ text, me, chatJid, now = Date.now() }) {
  return {
    id: `${LOCAL_ID_PREFIX}note-${now}`,
    kind: "note",
    status: "pending",
    body: text,
    user_id: me?.id ?? "",
    user_name: me?.full_name || me?.first_name || "",
    created_at: new Date(now).toISOString(),
    chat_jid: chatJid,
  };
}

/**
 * After SendText answered with `messageId`: when the echo frame already put that message
 * into the thread, the pending bubble goes; otherwise it takes the id and waits for the
 * frame (it stays pending until then). Returns what happened.
 */
export function settleSent(list, tmpId, messageId) {
  const i = list.findIndex((m) => m.id === tmpId);
  if (i < 0) return "gone";
  if (messageId && list.some((m, j) => j !== i && m.message_id === messageId)) {
    list.splice(i, 1);
    return "echoed";
  }
  list[i].message_id = messageId ?? "";
  list[i].status = "";
  return "waiting";
}

/** Marks the pending bubble failed with the error's text. */
export function failSent(list, tmpId, error) {
  const message = list.find((m) => m.id === tmpId);
  if (!message) return false;
  message.status = "failed";
  message.error = error;
  return true;
}
