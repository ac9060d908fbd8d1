// The chat list's tabs, the query each one sends, and whether a chat belongs on a tab.

/** Chats per page of `Chats`; a full page means there may be more. */
export const CHAT_PAGE_SIZE = 200;

export const chatTabs = Object.freeze([
  { key: "open", label: "Semua", filter: { status: "open" } },
  { key: "mine", label: "Saya", filter: { status: "open", assignee: "me" } },
  { key: "queue", label: "Antrean", filter: { status: "open", assignee: "none" } },
  { key: "unanswered", label: "Belum dibalas", filter: { status: "open", unanswered: true } },
  { key: "resolved", label: "Selesai", filter: { status: "resolved" } },
]);

const sameId = (a, b) => a !== null && a !== undefined && a !== "" && String(a) === String(b);

/** The `ChatFilter` for one page of a tab. */
export function chatFilter({ deviceJid, tab, label = "", oldestFirst = false, offset = 0 }) {
  const own = chatTabs.find((t) => t.key === tab) ?? chatTabs[0];
  return {
    device_jid: deviceJid,
    status: "",
    assignee: "",
    unanswered: false,
    label,
    sort: oldestFirst ? "oldest" : "",
    offset,
    ...own.filter,
  };
}

export function pageHasMore(page) {
  return (page?.length ?? 0) === CHAT_PAGE_SIZE;
}

/** Assigned to the user, or being handed over to them. */
export function isMine(chat, userId) {
  return sameId(chat?.assignee_id, userId) || sameId(chat?.transfer_to, userId);
}

/** Whether a chat belongs in the list shown for the tab and label filter. */
export function chatFits(chat, { tab, label = "", userId }) {
  if (label && !(chat.labels ?? []).includes(label)) return false;
  if (tab === "resolved") return chat.status === "resolved";
  if (chat.status === "resolved") return false;
  if (tab === "mine") return isMine(chat, userId);
  if (tab === "queue") return !chat.assignee_id;
  return true;
}
