// Sending from the composer: notes, attachments (caption on the first), and text shown in
// the thread at once, then settled with the service's answer or marked failed. Unsent texts
// are also kept per chat outside the pane (outbox.js), so leaving the chat loses nothing; a
// failure that lands after the chat was left is told in a toast. The draft is cleared only
// while it still holds what was sent, so typing done meanwhile stays.
import { ref } from "vue";
import { call } from "../../bridge.js";
import { errorText } from "../../format/errorText.js";
import { navStore } from "../../stores/nav.js";
import { toast } from "../../stores/toast.js";
import { isLocal } from "../pane/messages.js";
import { sendAttachments } from "./attachments.js";
import { convertMentions } from "./mentions.js";
import { dropOwn, keepOwn, markRetried, ownFailed } from "./outbox.js";
import { failSent, pendingMessage, settleSent } from "./send.js";

export function useSend({ thread, draft, attachments, picked, me, title = () => "" }) {
  const sending = ref(false);
  const { state, deviceJid, chatJid, key } = thread;

  function clearDraftIf(sent) {
    if (draft.value.trim() === sent) draft.value = "";
  }

  async function note(text) {
    if (text === "") return;
    sending.value = true;
    try {
      thread.addNote(await call("AddNote", deviceJid, chatJid, text));
      clearDraftIf(text);
    } catch (err) {
      thread.fail(err);
    } finally {
      sending.value = false;
    }
  }

  // The chips stay as they are while the files go (the composer refuses to clear them), so
  // what is shown is what is sent.
  async function files(caption) {
    sending.value = true;
    let first = true;
    const result = await sendAttachments(
      [...attachments.value],
      caption,
      (path, text) => call("SendMedia", deviceJid, chatJid, path, text),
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
    while (state.messages.some((m) => m.id === `tmp-${now}`)) now += 1;
    return now;
  }

  /**
   * Sends a text. `again` sends a failed one anew without touching the draft or the reply
   * target: { replyTo } quotes what the failed one quoted.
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
    keepOwn(key, pending);
    state.messages.push(pending);
    if (!again) {
      draft.value = "";
      state.replyTo = null;
    }
    thread.scrollToBottom();

    const { text: converted, jids } = convertMentions(body, picked);
    sending.value = true;
    try {
      const answer = await call(
        "SendText",
        deviceJid,
        chatJid,
        converted,
        pending.reply_to_id,
        jids,
      );
      dropOwn(key, pending.id);
      settleSent(state.messages, pending.id, answer?.message_id ?? "");
    } catch (err) {
      failSent(state.messages, pending.id, errorText(err));
      ownFailed();
      // Out of sight (the chat was left, or another section is shown) the bubble tells nobody.
      if (thread.disposed() || navStore.section !== "chat")
        toast.error(`Pesan ke ${title()} gagal terkirim: ${errorText(err)}`);
    } finally {
      sending.value = false;
    }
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

  return { sending, note, files, text, takeBack, resend };
}
