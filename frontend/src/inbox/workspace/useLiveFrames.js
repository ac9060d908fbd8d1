// Every live frame of the chosen number lands here: messages and changed chat records go to
// the list (through the chat list's `live`, so a reload's answer gets them again) and to the
// open pane, receipts, notes, presence and typing to the pane, viewers to their table, and
// number states to the number list. Incoming messages the user is not looking at raise a
// desktop notification (and the chime). The inbox counts as looked at only while its
// section is shown and the window has focus.
import { host } from "../../host.js";
import { playChime } from "../../components/chime.js";
import { navStore } from "../../stores/nav.js";
import { applyChatChange, applyMessage } from "./chatUpdates.js";
import { routeFrame } from "./frameRouting.js";
import { deviceNotice, messageNotice, notifyAllowed } from "./notifications.js";
import { quietAt } from "../../stores/quietHours.js";
import { recordViewer } from "./viewers.js";

function ignore() {}

/** Whether the user looks at the inbox: its section shown and the window focused. */
export const inboxSeen = () => navStore.section === "chat" && document.hasFocus();

export function useLiveFrames({ chats, open, deviceJid, devices, pane, prefs, me, viewersByChat }) {
  const { list, chatIndex, live: liveChange, chatsChanged, requestReload, view } = chats;
  const rowOf = (jid) => chatIndex.value.get(jid);

  function raise(jid, title, body) {
    // Do not disturb: nothing pops up or rings; the counts and the title go on as ever.
    if (quietAt(prefs)) return;
    host.Notify(jid, title, body).catch(ignore);
    if (prefs.sound) playChime();
  }

  function onMessage(message, frameChatName) {
    /** @type {any} */
    let plan = null;
    liveChange(() => {
      const applied = applyMessage({
        chats: list.chats,
        rowOf,
        message,
        tab: list.tab,
        openJid: open.selectedJid.value,
        focused: inboxSeen(),
        again: plan !== null,
      });
      plan ??= applied;
    });
    if (plan.chat) chatsChanged();
    if (plan.markRead) host.MarkRead(deviceJid.value, message.chat_jid).catch(ignore);
    if (plan.reload) requestReload();
    pane.value?.onMessage(message);
    if (plan.alert && notifyAllowed(prefs, plan.chat, me.value)) {
      const notice = messageNotice({ message, chatName: frameChatName, chat: plan.chat });
      raise(message.chat_jid, notice.title, notice.body);
    }
  }

  /** A changed chat record, from a frame or from an action of the pane or the row menu. */
  function onChatChange(chat) {
    if (!chat?.chat_jid) return;
    // An answer for a number no longer chosen has no place in this list.
    if (chat.device_jid && deviceJid.value && chat.device_jid !== deviceJid.value) return;
    // The open chat is being read: a record sent before the read mark landed must not bring
    // its count back (the badge and the title would blink).
    if (chat.chat_jid === open.selectedJid.value && inboxSeen() && chat.unread_count > 0) {
      chat = { ...chat, unread_count: 0 };
    }
    let reload = false;
    liveChange(() => {
      const args = {
        chats: list.chats,
        rowOf,
        chat,
        view: view(),
        openChat: open.currentChat.value,
      };
      reload = applyChatChange(args) || reload;
    });
    chatsChanged();
    if (reload) requestReload();
  }

  function onDeviceState(state) {
    const device = devices.value.find((d) => d.jid === state.device_jid) ?? null;
    if (device) device.connected = Boolean(state.connected);
    const notice = prefs.notify ? deviceNotice(state, device) : null;
    if (notice) raise("", notice.title, notice.body);
  }

  function onFrame(frame) {
    const routed = routeFrame(frame, deviceJid.value);
    if (!routed) return;
    const { record } = routed;
    switch (routed.kind) {
      case "message":
        onMessage(record, routed.chatName);
        break;
      case "receipt":
        pane.value?.onReceipt(record);
        break;
      case "chat":
        onChatChange(record);
        break;
      case "note":
        pane.value?.onNote(record, routed.deleted);
        break;
      case "viewer":
        if (String(record.user_id) !== String(me.value))
          recordViewer(viewersByChat, record, Date.now());
        break;
      case "presence":
        pane.value?.onPresence(record);
        break;
      case "typing":
        pane.value?.onTyping(record);
        break;
      case "device":
        onDeviceState(record);
        break;
    }
  }

  return { onFrame, onChatChange };
}
