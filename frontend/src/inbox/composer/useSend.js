// Sending from the composer: notes, attachments (caption on the first), and text shown in
// the thread at once, then settled with the service's answer, marked failed, or left waiting
// for the connection. Texts and notes go through the chat's outbox (outbox.js), which keeps
// them outside the pane and in order, so leaving the chat loses nothing; a failure that lands
// after the chat was left is told in a toast. The draft is cleared only while it still holds
// what was sent, so typing done meanwhile stays.
import { ref } from "vue";
import { host } from "../../host.js";
import { isLocal } from "../pane/messages.js";
import { sendAttachments } from "./attachments.js";
import { convertMentions } from "./mentions.js";
import { WAITING, cancelWaiting, dropOwn, listenChat, markRetried, submit } from "./outbox.js";
import { failSent, localNote, pendingMessage, settleSent } from "./send.js";

export function useSend({ thread, draft, attachments, picked, me, title = () => "" }) {
  const sending = ref(false);
  const { state, deviceJid, chatJid, key } = thread;

  function clearDraftIf(sent) {
    if (draft.value.trim() === sent) draft.value = "";
  }

  const dropNote = (id) => (state.notes = state.notes.filter((n) => n.id !== id));

  // What the chat's outbox tells this composer about its held messages.
  listenChat(key, {
    alive: () => !thread.disposed(),
    sent(record, answer) {
      if (record.kind === "note") {
        dropNote(record.id);
        thread.addNote(answer);
        clearDraftIf(record.body);
      } else {
        settleSent(state.messages, record.id, answer?.message_id ?? "");
      }
    },
    failed(record, err) {
      if (record.kind === "note") thread.fail(err);
      else failSent(state.messages, record.id, record.error);
    },
    waited(record) {
      // A waiting note is kept by the outbox, not by the draft; it shows in the thread.
      if (record.kind !== "note") return;
      if (!state.notes.some((n) => n.id === record.id)) thread.addNote(record);
      clearDraftIf(record.body);
    },
  });

  async function note(text) {
    if (text === "") return;
    sending.value = true;
    const record = localNote({ text, me: me(), chatJid, now: localNow() });
    record.out = { kind: "note", deviceJid, chatJid, text };
    record.title = title();
    const { held, done } = submit(key, record);
    // Behind waiting ones it waits too: the composer is free at once.
    if (held.status !== WAITING) await done;
    sending.value = false;
  }

  // The chips stay as they are while the files go (the composer refuses to clear them), so
  // what is shown is what is sent.
  async function files(caption) {
    sending.value = true;
    let first = true;
    const result = await sendAttachments(
      [...attachments.value],
      caption,
      (path, text) => host.SendMedia(deviceJid, chatJid, path, text),
      (path, message) => {
        if (message) thread.receive(message);
        attachments.value = attachments.value.filter((p) => p !== path);
        if (first) clearDraftIf(caption);
        first = false;
      },
    );
    if (result.error) thread.fail(result.error);
    else state.replyTo = null;
    sending.value = false;
  }

  // Two sends within one millisecond still get their own ids.
  function localNow() {
    let now = Date.now();
    const taken = (id) =>
      state.messages.some((m) => m.id === id) || state.notes.some((n) => n.id === id);
    while (taken(`tmp-${now}`) || taken(`tmp-note-${now}`)) now += 1;
    return now;
  }

  /**
   * Sends a text, after the chat's earlier unsent ones. `again` sends a failed one anew
   * without touching the draft or the reply target: { replyTo } quotes what the failed one
   * quoted.
   */
  async function text(body, again = null) {
    const replyTo = again ? again.replyTo : state.replyTo;
    const pending = pendingMessage({
      text: body,
      picked,
      replyTo,
      me: me(),
      chatJid,
      now: localNow(),
    });
    const { text: converted, jids } = convertMentions(body, picked);
    pending.out = {
      kind: "text",
      deviceJid,
      chatJid,
      text: converted,
      replyToId: pending.reply_to_id,
      jids,
    };
    pending.title = title();
    sending.value = true;
    const { held, done } = submit(key, pending);
    state.messages.push(held);
    if (!again) {
      draft.value = "";
      state.replyTo = null;
    }
    thread.scrollToBottom();
    // Behind waiting ones it waits too: the composer is free at once (a slow try of the
    // earlier ones, such as a name lookup without a network, holds nobody up).
    if (held.status !== WAITING) await done;
    sending.value = false;
  }

  /** Gives up a message waiting for the connection: it leaves the thread and the outbox. */
  function cancel(record) {
    if (!cancelWaiting(key, record.id)) return false;
    if (record.kind === "note") dropNote(record.id);
    else {
      const i = state.messages.findIndex((m) => m.id === record.id);
      if (i >= 0) state.messages.splice(i, 1);
    }
    return true;
  }

  /** Takes a failed text out of the thread; returns it with the message it quoted, if held. */
  function takeBack(message) {
    const i = state.messages.findIndex((m) => m.id === message.id);
    if (i >= 0) state.messages.splice(i, 1);
    if (isLocal(message)) dropOwn(key, message.id);
    else markRetried(key, message.id);
    const quoted = message.reply_to_id
      ? (state.messages.find((m) => m.message_id === message.reply_to_id) ?? null)
      : null;
    return { text: message.text ?? "", quoted };
  }

  /** Sends a failed text again as it was, in its place; the draft stays as it is. */
  function resend(message) {
    const { text: body } = takeBack(message);
    if (body.trim() === "") return;
    text(body, { replyTo: message.reply_to_id ? { message_id: message.reply_to_id } : null });
  }

  return { sending, note, files, text, takeBack, resend, cancel };
}
