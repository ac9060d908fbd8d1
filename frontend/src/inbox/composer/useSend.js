// Sending from the composer: notes, attachments (caption on the first), and text shown in
// the thread at once, then settled with the service's answer or marked failed.
import { ref } from "vue";
import { call } from "../../bridge.js";
import { errorText } from "../../format/errorText.js";
import { sendAttachments } from "./attachments.js";
import { convertMentions } from "./mentions.js";
import { failSent, pendingMessage, settleSent } from "./send.js";

export function useSend({ thread, draft, attachments, picked, me }) {
  const sending = ref(false);
  const { state, deviceJid, chatJid } = thread;

  async function note(text) {
    if (text === "") return;
    sending.value = true;
    try {
      thread.addNote(await call("AddNote", deviceJid, chatJid, text));
      draft.value = "";
    } catch (err) {
      thread.fail(err);
    } finally {
      sending.value = false;
    }
  }

  async function files(caption) {
    sending.value = true;
    const result = await sendAttachments(
      [...attachments.value],
      caption,
      (path, text) => call("SendMedia", deviceJid, chatJid, path, text),
      (path, message) => {
        if (message) thread.receive(message);
        attachments.value = attachments.value.filter((p) => p !== path);
        draft.value = "";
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

  async function text(body) {
    const pending = pendingMessage({
      text: body,
      picked,
      replyTo: state.replyTo,
      me: me(),
      chatJid,
      now: localNow(),
    });
    state.messages.push(pending);
    draft.value = "";
    state.replyTo = null;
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
      settleSent(state.messages, pending.id, answer?.message_id ?? "");
    } catch (err) {
      failSent(state.messages, pending.id, errorText(err));
    } finally {
      sending.value = false;
    }
  }

  /** Takes a failed text out of the thread; returns it with the message it quoted, if held. */
  function takeBack(message) {
    const i = state.messages.findIndex((m) => m.id === message.id);
    if (i >= 0) state.messages.splice(i, 1);
    const quoted = message.reply_to_id
      ? (state.messages.find((m) => m.message_id === message.reply_to_id) ?? null)
      : null;
    return { text: message.text ?? "", quoted };
  }

  return { sending, note, files, text, takeBack };
}
