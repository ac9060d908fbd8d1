// The open chat: which one it is (a listed row, or a chat made up locally), opening it from
// the list, by JID or at a message, marking it read, and the contact panel beside it, which
// asks before unsaved edits are dropped. The open chat stays open until the user picks
// another, also when a reload or a change no longer lists it.
import { computed, ref, watch } from "vue";
import { host } from "../../host.js";
import { isGroupJid } from "../../format/jid.js";
import { askConfirm } from "../../stores/confirm.js";
import { chatFits } from "./chatTabs.js";
import { makeTempChat } from "./chatUpdates.js";

function ignore() {}

/**
 * list / chatIndex / liveChange / chatsChanged: the chat list's; view(): the list's view for
 * chatFits; pane, contactPanel: refs of the open pane and the contact panel.
 */
export function useOpenChat({
  list,
  chatIndex,
  deviceJid,
  view,
  liveChange,
  chatsChanged,
  pane,
  contactPanel,
}) {
  const selectedJid = ref("");
  const tempChat = ref(null);
  const jumpTarget = ref("");
  const contactOpen = ref(false);

  const currentChat = computed(() => {
    const jid = selectedJid.value;
    if (!jid) return null;
    const row = chatIndex.value.get(jid);
    if (row) return row;
    return tempChat.value?.chat_jid === jid ? tempChat.value : null;
  });
  const contactShown = computed(
    () => contactOpen.value && currentChat.value && !isGroupJid(currentChat.value.chat_jid),
  );

  // A row that leaves the list while open carries on as a chat of its own.
  watch(
    chatIndex,
    (index, before) => {
      const jid = selectedJid.value;
      if (!jid || index.has(jid) || tempChat.value?.chat_jid === jid) return;
      const last = before?.get(jid);
      if (last) tempChat.value = last;
    },
    { flush: "sync" },
  );

  /**
   * Runs `go`, which drops the contact panel, at once when it holds no unsaved edits, else
   * only after the user agreed to drop them.
   */
  function unlessContactEdits(go) {
    if (!contactShown.value || !contactPanel.value?.dirty) return go();
    const asked = askConfirm({
      title: "Buang perubahan kontak?",
      body: "Perubahan data kontak yang belum disimpan akan hilang.",
      ok: "Buang",
      danger: true,
    });
    return asked.then((ok) => (ok ? go() : undefined));
  }

  function toggleContact() {
    if (!contactOpen.value) contactOpen.value = true;
    else unlessContactEdits(() => (contactOpen.value = false));
  }

  function closeChat() {
    selectedJid.value = "";
    tempChat.value = null;
    jumpTarget.value = "";
  }

  function selectChat(jid) {
    const previous = selectedJid.value;
    // The chat just left may have stopped fitting the tab while it was open.
    if (previous && previous !== jid) {
      const row = chatIndex.value.get(previous);
      if (row && !chatFits(row, view())) list.chats.splice(list.chats.indexOf(row), 1);
    }
    selectedJid.value = jid;
    if (tempChat.value && tempChat.value.chat_jid !== jid) tempChat.value = null;
  }

  function markRead(chat) {
    if (!chat || !((Number(chat.unread_count) || 0) > 0)) return;
    const jid = chat.chat_jid;
    chat.unread_count = 0;
    liveChange(() => {
      const row = chatIndex.value.get(jid);
      if (row) row.unread_count = 0;
    });
    chatsChanged();
    host.MarkRead(deviceJid.value, jid).catch(ignore);
  }

  function showFromList(chat) {
    jumpTarget.value = "";
    selectChat(chat.chat_jid);
    markRead(chat);
  }

  function openFromList(chat) {
    if (chat.chat_jid === selectedJid.value) return showFromList(chat);
    return unlessContactEdits(() => showFromList(chat));
  }

  /** Opens a chat by JID, made up locally when the list does not hold it. */
  function openNew(jid, name = "") {
    const row = chatIndex.value.get(jid);
    if (row) return openFromList(row);
    return unlessContactEdits(() => {
      jumpTarget.value = "";
      selectChat(jid);
      tempChat.value = makeTempChat(deviceJid.value, jid, name);
    });
  }

  /** A search hit or a starred message: open its chat at that message. */
  function openMessage(hit) {
    if (hit.chat_jid === selectedJid.value && currentChat.value) {
      pane.value?.jump(hit.message_id);
      return;
    }
    unlessContactEdits(() => {
      selectChat(hit.chat_jid);
      if (!chatIndex.value.has(hit.chat_jid)) {
        tempChat.value = makeTempChat(deviceJid.value, hit.chat_jid, "");
      }
      jumpTarget.value = hit.message_id;
    });
  }

  return {
    selectedJid,
    jumpTarget,
    currentChat,
    contactOpen,
    contactShown,
    toggleContact,
    closeChat,
    markRead,
    openFromList,
    openNew,
    openMessage,
  };
}
