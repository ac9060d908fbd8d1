import { SUPERVISOR_ID } from "../seed/users.js";
import { chatAt } from "../store/chats.js";
import { deviceByJid, userById } from "../store/queries.js";
import {
  applyReceipt,
  publishToDevice,
  receiveMessage,
  replyAs,
  startChat,
} from "./inbox-events.js";

// The demo's living inbox: while someone listens on the chat feed, customers of
// the first demo number write, type and read, and a colleague (the supervisor)
// looks at their chats and answers them, one step per tick. It changes the
// inbox through the same paths as requests do, so a reload shows what the
// frames told. Off unless PELASO_SIM_DEMO=1 or the control API turns it on.
const DEVICE = "6281234567890@s.whatsapp.net";
const CUSTOMERS = [
  { jid: "6281311112222@s.whatsapp.net", name: "Dewi Lestari" },
  { jid: "6285633334444@s.whatsapp.net", name: "Budi Santoso" },
  { jid: "6287855556666@s.whatsapp.net", name: "Sari Wulandari" },
];
const LINES = [
  ["Halo kak, batik tulis motif parang masih ada?", "Masih ada kak 😊 Warna sogan dan indigo."],
  ["Ukuran L ready tidak ya?", "Ready kak, ukuran L tinggal 3 pcs."],
  ["Ongkir ke Surabaya berapa kak?", "Ke Surabaya JNE REG Rp 18.000 ya kak, 2–3 hari."],
  ["Baik kak, saya transfer sekarang.", "Siap kak, ditunggu bukti transfernya 🙏"],
  ["Terima kasih, paketnya sudah sampai 🙏", "Sama-sama kak, ditunggu order berikutnya ✨"],
];
const STEPS = 5;
export const DEMO_INTERVAL_MS = 4000;

// One round per customer: typing, the message, typing off, the colleague looks,
// the colleague answers (or, when someone else holds the chat, the customer
// reads what we sent).
function demoStep(store, round, step) {
  const device = deviceByJid(store.db, DEVICE);
  const colleague = userById(store.db, SUPERVISOR_ID);
  if (!device || !colleague) return;
  const customer = CUSTOMERS[round % CUSTOMERS.length];
  const [line, answer] = LINES[round % LINES.length];
  const where = { device_jid: DEVICE, chat_jid: customer.jid };
  let chat = chatAt(store.inbox, DEVICE, customer.jid);
  switch (step) {
    case 0:
    case 2:
      publishToDevice(store, DEVICE, { kind: "typing", typing: { ...where, typing: step === 0 } });
      return;
    case 1:
      if (!device.connected) return;
      chat ??= startChat(store, device, customer.jid, customer.name);
      receiveMessage(store, chat, {
        text: line,
        senderJid: customer.jid,
        senderName: customer.name,
      });
      return;
    case 3: {
      const viewer = {
        ...where,
        user_id: String(colleague.id),
        name: colleague.full_name,
        typing: false,
        leaving: false,
      };
      publishToDevice(store, DEVICE, { kind: "viewer", viewer }, { except: colleague.id });
      return;
    }
    default: {
      if (!chat || !device.connected) return;
      if (chat.assignee_id === "" || chat.assignee_id === String(colleague.id)) {
        replyAs(store, colleague, chat, { text: answer });
        return;
      }
      const thread = store.inbox.messages.get(`${DEVICE}|${customer.jid}`) ?? [];
      const ours = thread.filter((m) => m.from_me && m.status !== "read").map((m) => m.message_id);
      applyReceipt(store, chat, ours, "read");
    }
  }
}

export function createDemoScenario({ store, listening, enabled = false }) {
  let on = enabled;
  let intervalMs = DEMO_INTERVAL_MS;
  let timer;
  let step = 0;

  function tick() {
    demoStep(store, Math.floor(step / STEPS), step % STEPS);
    step += 1;
  }

  function sync() {
    const wanted = on && listening();
    if (wanted && !timer) {
      timer = setInterval(tick, intervalMs);
      timer.unref();
    } else if (!wanted && timer) {
      clearInterval(timer);
      timer = undefined;
    }
  }

  return {
    listenersChanged: sync,
    set({ enabled: next, interval_ms: ms }) {
      if (ms !== undefined && ms !== intervalMs) {
        intervalMs = ms;
        clearInterval(timer);
        timer = undefined;
      }
      if (next !== undefined) on = next;
      sync();
    },
    state: () => ({ enabled: on, interval_ms: intervalMs, running: Boolean(timer) }),
    // Back to how the simulator started: on only under PELASO_SIM_DEMO=1.
    reset() {
      on = enabled;
      intervalMs = DEMO_INTERVAL_MS;
      step = 0;
      clearInterval(timer);
      timer = undefined;
      sync();
    },
  };
}
