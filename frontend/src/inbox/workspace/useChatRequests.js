// Chats opened from outside the inbox: a clicked desktop notification, or another screen
// asking for a chat (by JID or phone, maybe on another number). Both wait for the first
// organisation and number to be chosen (`started()`), and only the latest request is answered.
import { watch } from "vue";
import { goSection, navStore } from "../../stores/nav.js";
import { newestOnly } from "../../composables/useOrgResource.js";

export function useChatRequests({ started, chats, open, deviceJid, devices, selectDevice }) {
  const { list, load, chatIndex } = chats;
  const requests = newestOnly();

  async function onNotifyOpen(payload) {
    goSection("chat");
    const jid = payload?.chat_jid;
    if (!jid) return;
    const still = requests.begin();
    await started();
    let chat = chatIndex.value.get(jid);
    if (!chat) {
      list.tab = "open";
      list.label = "";
      await load(true);
      chat = chatIndex.value.get(jid);
    }
    if (chat && still()) open.openFromList(chat);
  }

  async function answerRequest(request) {
    const still = requests.begin();
    await started();
    if (!still()) return;
    const device = request.device_jid;
    if (device && device !== deviceJid.value && devices.value.some((d) => d.jid === device)) {
      await selectDevice(device);
    }
    let chat = chatIndex.value.get(request.chat_jid);
    if (!chat) {
      await load(true);
      chat = chatIndex.value.get(request.chat_jid);
    }
    if (!still()) return;
    if (chat) open.openFromList(chat);
    else open.openNew(request.chat_jid, request.name ?? "");
  }

  watch(
    () => navStore.chatRequest,
    (request) => request && answerRequest(request),
  );

  return { onNotifyOpen };
}
