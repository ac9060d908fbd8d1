// The header's lines about the contact (presence) and about colleagues (viewers).
import { phoneFromJid } from "../../format/jid.js";
import { clockTime, isSameDay, listTime } from "../../format/time.js";

const userPart = (jid) =>
  String(jid ?? "")
    .split("@")[0]
    .split(":")[0];

/** Whether two JIDs name the same WhatsApp user (device suffix and server ignored). */
export function sameUser(a, b) {
  const x = userPart(a);
  return x !== "" && x === userPart(b);
}

/**
 * The status line under the chat's name and whether it is highlighted.
 * presence: { online, lastSeen, typing }. While the app itself is offline what it last heard
 * may be stale: "online" and typing are not claimed then.
 */
export function statusLine({ group, chatJid, presence, offline = false, now = new Date() }) {
  if (group) return { text: "Grup", live: false };
  if (presence.typing && !offline) return { text: "sedang mengetik…", live: true };
  if (presence.online && !offline) return { text: "online", live: true };
  if (presence.lastSeen) {
    const day = listTime(presence.lastSeen, now).toLowerCase();
    const today = isSameDay(presence.lastSeen, now);
    return {
      text: `terakhir dilihat ${day}${today ? "" : ` ${clockTime(presence.lastSeen)}`}`,
      live: false,
    };
  }
  return { text: phoneFromJid(chatJid), live: false };
}

/** What colleagues do in this chat: the first one typing, else who is looking; "" for nobody. */
export function colleaguesLine(viewers) {
  const list = viewers ?? [];
  const typing = list.find((v) => v.typing);
  if (typing) return `✎ ${typing.name} sedang mengetik…`;
  if (list.length === 0) return "";
  return `👁 ${list.map((v) => v.name).join(", ")} sedang melihat`;
}
