import { CUSTOMER_NAMES } from "../seed/inbox-people.js";
import { makeMessage } from "../seed/inbox-threads.js";
import { addChat, blankChat, chatAt, chatKey, threadOf } from "../store/chats.js";
import { deviceReaders, orgById } from "../store/queries.js";

// Big inboxes for benchmarks: thousands of chats on one number, or one chat
// with thousands of messages. Made in memory in one go, without frames.
const MINUTE = 60_000;
const CUSTOMER_LINES = [
  "Kak, stok batik cap motif kawung masih ada?",
  "Pesanan saya sudah dikirim belum ya?",
  "[image] Yang ini ukuran L ada kak?",
  "Bisa COD ke Klaten?",
  "Minta nomor rekeningnya kak 🙏",
];
const OUR_LINES = [
  "Masih ada kak 😊",
  "Sudah kak, resi menyusul sore ini ya.",
  "Ada kak, tinggal 2 pcs.",
  "Bisa kak, ongkir menyesuaikan.",
];

function newChat(store, device, chatJid, name) {
  return addChat(
    store.inbox,
    blankChat({
      id: store.inbox.rng.uuid(),
      org_id: device.org_id,
      device_jid: device.jid,
      chat_jid: chatJid,
      name,
    }),
  );
}

// A fresh phone number of the bulk range (62899…), never one of the seed's.
function nextPhone(inbox, prefix) {
  inbox.bulkNumbers = (inbox.bulkNumbers ?? 0) + 1;
  return `${prefix}${String(inbox.bulkNumbers).padStart(7, "0")}`;
}

// Members who may answer the number's chats, to spread the assignments over.
function answerers(store, device) {
  const org = orgById(store.db, device.org_id);
  const readers = deviceReaders(store.db, device);
  return org.members
    .filter((m) => readers.has(m.user_id))
    .filter((m) => m.is_owner || m.permissions.includes("org.chat.reply"))
    .map((m) => String(m.user_id));
}

function settleChat(chat, thread) {
  const last = thread.at(-1);
  chat.last_text = last.text;
  chat.last_message_at = last.sent_at;
  chat.last_from_me = last.from_me;
}

// `count` chats, each a little further back in time than the one before; every
// other one waits for an answer, every seventh is resolved, a third are held.
export function seedManyChats(store, device, count) {
  const inbox = store.inbox;
  const agents = answerers(store, device);
  const start = Date.now() - MINUTE;
  for (let n = 0; n < count; n += 1) {
    const phone = nextPhone(inbox, "628990");
    const number = inbox.bulkNumbers;
    const name = `${CUSTOMER_NAMES[number % CUSTOMER_NAMES.length]} ${number}`;
    const chat = newChat(store, device, `${phone}@s.whatsapp.net`, name);
    const at = start - number * 30_000;
    const thread = threadOf(inbox, device.jid, chat.chat_jid);
    const base = { device_jid: device.jid, chat_jid: chat.chat_jid };
    thread.push(
      makeMessage(inbox, {
        ...base,
        from_me: false,
        text: CUSTOMER_LINES[number % CUSTOMER_LINES.length],
        at: at - 2 * MINUTE,
        sender_name: name,
        sender_jid: chat.chat_jid,
      }),
    );
    if (number % 2 === 0) {
      thread.push(
        makeMessage(inbox, {
          ...base,
          from_me: true,
          text: OUR_LINES[number % OUR_LINES.length],
          at,
          sent_by_name: "Tim CS",
        }),
      );
    } else {
      chat.incoming = 1;
      chat.waiting_since = thread[0].sent_at;
    }
    settleChat(chat, thread);
    if (number % 7 === 0) {
      chat.status = "resolved";
      chat.read_floor = chat.incoming;
      chat.waiting_since = null;
    }
    if (number % 3 === 0 && agents.length > 0) {
      chat.assignee_id = agents[number % agents.length];
    }
  }
  return count;
}

// `count` older messages before the chat's oldest (a new chat when `chatJid` is
// empty or unknown), taking turns between the customer and us.
export function seedLongThread(store, device, chatJid, count) {
  const inbox = store.inbox;
  let chat = chatJid ? chatAt(inbox, device.jid, chatJid) : null;
  if (!chat) {
    const jid = chatJid || `${nextPhone(inbox, "628991")}@s.whatsapp.net`;
    chat = newChat(store, device, jid, "Pelanggan Uji Panjang");
  }
  const thread = threadOf(inbox, device.jid, chat.chat_jid);
  const newest = thread[0]?.at ?? Date.now();
  const older = new Array(count);
  for (let i = 0; i < count; i += 1) {
    const fromMe = i % 3 === 2;
    const lines = fromMe ? OUR_LINES : CUSTOMER_LINES;
    older[i] = makeMessage(inbox, {
      device_jid: device.jid,
      chat_jid: chat.chat_jid,
      from_me: fromMe,
      text: `${lines[i % lines.length]} (${i + 1})`,
      at: newest - (count - i) * 45_000,
      sender_name: fromMe ? "" : chat.name,
      sender_jid: fromMe ? "" : chat.chat_jid,
      sent_by_name: fromMe ? "Tim CS" : "",
    });
  }
  const whole = older.concat(thread);
  inbox.messages.set(chatKey(device.jid, chat.chat_jid), whole);
  settleChat(chat, whole);
  return { chat, total: whole.length };
}
