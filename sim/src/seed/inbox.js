import { addChat, blankChat, chatKey, emptyChats } from "../store/chats.js";
import { seedDevices } from "./devices.js";
import { BUSINESS_NAMES, CUSTOMER_NAMES, PUSH_NAMES } from "./inbox-people.js";
import { longThread } from "./inbox-long.js";
import { seedCsSettings, seedLabels, seedQuickReplies } from "./inbox-org.js";
import { createRandom } from "./inbox-random.js";
import {
  BATIK_SHOP_SCRIPTS,
  BATIK_WAREHOUSE_SCRIPTS,
  CLINIC_SCRIPTS,
  GROUP_SCRIPTS,
  PHARMACY_SCRIPTS,
} from "./inbox-scripts.js";
import { scriptMessages, userPart } from "./inbox-threads.js";
import { BATIK_ORG_ID, seedOrgs } from "./orgs.js";
import { reachesDevice } from "../store/queries.js";
import { seedUsers } from "./users.js";

// The shared inbox of every demo number: ~30 chats each (two of them groups),
// their messages, notes, scheduled messages, contacts and phone books. Times are
// relative to the moment of the reset so the list always looks recent.
export const ONE_TO_ONE_CHATS = 28;
export const LONG_CHAT_INDEX = 2;
const MINUTE = 60_000;
const PREFIXES = ["812", "813", "821", "822", "852", "857", "878", "896", "838", "819"];
const UNNAMED = new Set([9, 17, 23]);

const KINDS = [
  { scripts: BATIK_SHOP_SCRIPTS, groups: GROUP_SCRIPTS.batik, long: true, contacts: 8 },
  { scripts: BATIK_WAREHOUSE_SCRIPTS, groups: GROUP_SCRIPTS.batik, long: false, contacts: 3 },
  { scripts: CLINIC_SCRIPTS, groups: GROUP_SCRIPTS.klinik, long: false, contacts: 6 },
  { scripts: PHARMACY_SCRIPTS, groups: GROUP_SCRIPTS.klinik, long: false, contacts: 2 },
];

export { chatKey };

export function seedInbox(now = Date.now()) {
  const inbox = {
    rng: createRandom(20240417),
    seq: 0,
    ...emptyChats(),
    messages: new Map(),
    notes: [],
    scheduled: [],
    labels: seedLabels(),
    quickReplies: seedQuickReplies(),
    csSettings: seedCsSettings(),
    contacts: {},
    phoneBook: {},
  };
  const base = Math.floor(now / MINUTE) * MINUTE;
  const users = seedUsers();
  const orgs = seedOrgs();
  seedDevices().forEach((device, index) => {
    const org = orgs.find((o) => o.id === device.org_id);
    const members = org.members.map((m) => ({
      ...users.find((u) => u.id === m.user_id),
      membership: m,
    }));
    seedDevice(inbox, { device, kind: KINDS[index], members, base });
  });
  return inbox;
}

function newPhone(rng, used) {
  for (;;) {
    const phone = `62${rng.pick(PREFIXES)}${rng.digits(rng.between(7, 8))}`;
    if (!used.has(phone)) {
      used.add(phone);
      return phone;
    }
  }
}

function shuffled(rng, list) {
  const copy = [...list];
  for (let i = copy.length - 1; i > 0; i -= 1) {
    const j = rng.int(i + 1);
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

// Minutes between the newest message of the i-th chat and the reset: a few
// today, then yesterday, this week, and older.
function minutesAgo(rng, i) {
  return 2 + Math.round(Math.pow(i, 2.25) * 6) + rng.int(10);
}

function seedDevice(inbox, { device, kind, members, base }) {
  const { rng } = inbox;
  const used = new Set();
  const names = shuffled(rng, CUSTOMER_NAMES);
  const chats = [];
  for (let i = 0; i < ONE_TO_ONE_CHATS; i += 1) {
    const phone = newPhone(rng, used);
    const person = {
      jid: `${phone}@s.whatsapp.net`,
      phone,
      name: UNNAMED.has(i) ? "" : names[i],
      push_name: rng.chance(0.3) ? rng.pick(PUSH_NAMES) : names[i].split(" ")[0],
    };
    const isLong = kind.long && i === LONG_CHAT_INDEX;
    if (isLong) person.name = "Hartini (Reseller Solo)";
    chats.push({ person, isLong, script: kind.scripts[i % kind.scripts.length], i });
  }
  // Two groups among the recent chats.
  kind.groups.forEach((group, g) => {
    const people = Array.from({ length: group.members }, (_, n) => {
      const phone = newPhone(rng, used);
      return { jid: `${phone}@s.whatsapp.net`, phone, name: names[ONE_TO_ONE_CHATS + n + g] ?? "" };
    });
    chats.push({ group, people, i: 3 + g * 5 });
  });

  for (const entry of chats) {
    const assignee = assigneeFor(device, entry.i, members);
    const agent = (assignee ?? members[0]).full_name;
    const lastAt = base - minutesAgo(rng, entry.i) * MINUTE - (entry.group ? 30_000 : 0);
    const chat = entry.group
      ? groupChat(inbox, { device, entry, agent, lastAt })
      : personChat(inbox, { device, entry, agent, lastAt });
    settle(inbox, chat, { i: entry.i, assignee, device });
  }
  seedTransfer(inbox, device, members);
  seedPhoneBook(inbox, device, chats, names, used);
  seedContacts(inbox, device, chats, kind.contacts);
  seedScheduled(inbox, device, base);
}

function newChat(inbox, device, fields) {
  return addChat(
    inbox,
    blankChat({ id: inbox.rng.uuid(), org_id: device.org_id, device_jid: device.jid, ...fields }),
  );
}

function personChat(inbox, { device, entry, agent, lastAt }) {
  const { person } = entry;
  const chat = newChat(inbox, device, {
    chat_jid: person.jid,
    name: person.name || person.push_name,
    labels: [...entry.script.labels],
  });
  if (!person.name) chat.name = "";
  const speakers = { c: { jid: person.jid, name: person.name || person.push_name } };
  const firstName = (person.name || person.push_name || "kak").split(" ")[0];
  const messages = entry.isLong
    ? longThread(inbox, {
        deviceJid: device.jid,
        chatJid: person.jid,
        name: person.name,
        agent,
        lastAt,
      })
    : scriptMessages(inbox, {
        deviceJid: device.jid,
        chatJid: person.jid,
        lines: entry.script.lines,
        lastAt,
        speakers,
        agent,
        firstName,
      });
  if (entry.isLong) chat.labels = ["reseller", "vip"];
  inbox.messages.set(`${device.jid}|${person.jid}`, messages);
  return chat;
}

function groupChat(inbox, { device, entry, agent, lastAt }) {
  const { group, people } = entry;
  const jid = `120363${inbox.rng.digits(12)}@g.us`;
  const chat = newChat(inbox, device, {
    chat_jid: jid,
    name: group.name,
    participants: people.map((p) => ({ jid: p.jid, name: p.name, phone: p.phone })),
  });
  const speakers = Object.fromEntries(people.map((p, n) => [String(n), p]));
  const messages = scriptMessages(inbox, {
    deviceJid: device.jid,
    chatJid: jid,
    lines: group.lines,
    lastAt,
    speakers,
    agent,
    firstName: "",
  });
  inbox.messages.set(`${device.jid}|${jid}`, messages);
  return chat;
}

// The last agent who answers this number's chats (not the owner): the shop's
// customer-service agent, the warehouse's own agent.
function frontDeskAgent(device, members) {
  const agents = members.filter(
    ({ membership: m }) =>
      !m.is_owner && reachesDevice(m, device) && m.permissions.includes("org.chat.reply"),
  );
  return agents.at(-1) ?? null;
}

// The shop's chats go to the owner, the read-only agent and the front-desk agent
// in turn; every fourth stays in the queue.
function assigneeFor(device, i, members) {
  if (device.org_id === BATIK_ORG_ID) {
    if (i % 4 === 0) return members[0];
    if (i % 4 === 1) return members[1] ?? null;
    if (i % 4 === 2) return frontDeskAgent(device, members);
    return null;
  }
  return i % 3 === 0 ? members[0] : null;
}

// Status, unread count, waiting time, assignment, pin and notes from the
// chat's place in the list and its messages.
function settle(inbox, chat, { i, assignee, device }) {
  const messages = inbox.messages.get(`${chat.device_jid}|${chat.chat_jid}`);
  const last = messages.at(-1);
  chat.last_text = last.text;
  chat.last_message_at = last.sent_at;
  chat.last_from_me = last.from_me;
  chat.status = i % 5 === 4 ? "resolved" : "open";
  if (chat.status === "open" && !last.from_me) {
    let first = messages.length - 1;
    while (first > 0 && !messages[first - 1].from_me) first -= 1;
    chat.waiting_since = messages[first].sent_at;
    chat.incoming = i % 3 === 2 ? 0 : messages.length - first;
    if (!assignee && i % 2 === 1) chat.labels.push("perlu-agen");
  }
  if (i === 1 || i === 6) chat.pinned_at = new Date(messages[0].at - 3 * MINUTE).toISOString();
  if (assignee) {
    chat.assignee_id = String(assignee.id);
    inbox.notes.push(
      assignNote(inbox, chat, {
        via: i % 8 === 0 ? "auto" : "reply",
        user: i % 8 === 0 ? null : assignee,
        assignee,
        at: messages[0].at + 1000,
      }),
    );
  }
  if (i % 7 === 0 && chat.participants.length === 0) {
    inbox.notes.push({
      id: inbox.rng.uuid(),
      device_jid: device.jid,
      chat_jid: chat.chat_jid,
      kind: "note",
      body:
        device.org_id === BATIK_ORG_ID
          ? "Pelanggan lama, sudah 5x order. Kasih bonus kantong kain kalau order di atas Rp 1 juta 🎁"
          : "Pasien alergi amoksisilin, mohon dicek sebelum resep diberikan ⚠️",
      user_id: "1",
      user_name: "Rina Kusumawati",
      created_at: new Date(messages.at(-1).at - 2 * MINUTE).toISOString(),
      via: "",
      assignee_id: "",
      assignee_name: "",
    });
  }
}

export function assignNote(inbox, chat, { via, user, assignee, at, body = "" }) {
  return {
    id: inbox.rng.uuid(),
    device_jid: chat.device_jid,
    chat_jid: chat.chat_jid,
    kind: "assign",
    body,
    user_id: user ? String(user.id) : "",
    user_name: user ? user.full_name : "",
    created_at: new Date(at).toISOString(),
    via,
    assignee_id: assignee ? String(assignee.id) : "",
    assignee_name: assignee ? assignee.full_name : "",
  };
}

// One chat of the agent waits for the owner to take it over.
function seedTransfer(inbox, device, members) {
  if (members.length < 2) return;
  const chat = inbox.chats.find(
    (c) =>
      c.device_jid === device.jid && c.assignee_id === String(members[1].id) && c.status === "open",
  );
  if (!chat) return;
  chat.transfer_to = String(members[0].id);
  chat.transfer_at = Date.now();
  inbox.notes.push(
    assignNote(inbox, chat, {
      via: "requested",
      user: members[1],
      assignee: members[0],
      at: Date.parse(chat.last_message_at) + 60_000,
      body: "Pelanggan minta harga grosir, tolong dibantu ya mbak",
    }),
  );
}

function seedPhoneBook(inbox, device, chats, names, used) {
  const { rng } = inbox;
  const entries = chats
    .filter((c) => c.person)
    .map(({ person }) => ({
      jid: person.jid,
      name: person.name,
      push_name: person.push_name,
      business_name: "",
      phone: person.phone,
    }));
  // People saved on the phone who never wrote.
  for (let n = 0; n < 10; n += 1) {
    const phone = newPhone(rng, used);
    entries.push({
      jid: `${phone}@s.whatsapp.net`,
      name: n < 6 ? (names[ONE_TO_ONE_CHATS + n] ?? "") : "",
      push_name: n % 3 === 0 ? rng.pick(PUSH_NAMES) : "",
      business_name: n >= 6 ? BUSINESS_NAMES[n - 6] : "",
      phone,
    });
  }
  inbox.phoneBook[device.jid] = entries;
}

function seedContacts(inbox, device, chats, count) {
  const contacts = (inbox.contacts[device.org_id] ??= new Map());
  const named = chats.filter((c) => c.person && c.person.name).slice(0, count);
  const cities = ["Solo", "Surabaya", "Bandung", "Yogyakarta", "Semarang", "Jakarta Selatan"];
  named.forEach(({ person }, n) => {
    const first = person.name.split(" ")[0].toLowerCase();
    contacts.set(person.phone, {
      phone: person.phone,
      name: person.name,
      email: n % 2 === 0 ? `${first}.${userPart(person.jid).slice(-4)}@gmail.com` : "",
      company: n % 3 === 0 ? BUSINESS_NAMES[n % BUSINESS_NAMES.length] : "",
      tags: n % 2 === 0 ? ["pelanggan-setia"] : ["baru"],
      notes: n === 0 ? "Suka motif klasik warna sogan.\nBiasanya minta dikirim pakai JNE YES." : "",
      custom: { kota: cities[n % cities.length] },
    });
  });
}

function seedScheduled(inbox, device, base) {
  const chats = inbox.chats.filter((c) => c.device_jid === device.jid && !c.participants.length);
  const [first, second] = chats;
  const entry = (chat, status, minutes, body) => ({
    id: inbox.rng.uuid(),
    device_jid: device.jid,
    chat_jid: chat.chat_jid,
    status,
    send_at: new Date(base + minutes * MINUTE).toISOString(),
    body,
    created_by: "1",
  });
  inbox.scheduled.push(
    entry(
      first,
      "pending",
      18 * 60,
      "Selamat pagi kak, mengingatkan pesanan kemarin sudah siap dikirim hari ini 🙏",
    ),
    entry(first, "sent", -26 * 60, "Halo kak, koleksi baru sudah rilis, cek katalog di bio ya ✨"),
    entry(
      second,
      "pending",
      3 * 24 * 60,
      "Pengingat: jadwal kontrol / pengambilan pesanan besok pukul 10.00.",
    ),
  );
}
