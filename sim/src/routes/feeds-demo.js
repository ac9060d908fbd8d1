// The demo's living inbox: while someone listens on a feed, a customer of the
// first demo number writes, types, gets read receipts and is looked at by a
// colleague, one frame per tick. Off unless PELASO_SIM_DEMO=1 or the control API
// turns it on.
const DEVICE = "6281234567890@s.whatsapp.net";
const CUSTOMERS = [
  { jid: "6281311112222@s.whatsapp.net", name: "Dewi Lestari" },
  { jid: "6285633334444@s.whatsapp.net", name: "Budi Santoso" },
  { jid: "6287855556666@s.whatsapp.net", name: "Sari Wulandari" },
];
const LINES = [
  "Halo kak, batik tulis motif parang masih ada?",
  "Ukuran L ready tidak ya?",
  "Ongkir ke Surabaya berapa kak?",
  "Baik kak, saya transfer sekarang.",
  "Terima kasih, paketnya sudah sampai 🙏",
];
const COLLEAGUE = { user_id: 2, name: "Agen Rina" };
export const DEMO_INTERVAL_MS = 4000;

// One round per customer: typing, the message, typing off, a colleague looks,
// a receipt for an earlier answer of ours.
function demoFrames(round) {
  const customer = CUSTOMERS[round % CUSTOMERS.length];
  const text = LINES[round % LINES.length];
  const chat = { device_jid: DEVICE, chat_jid: customer.jid };
  const id = `DEMO${round + 1}`;
  return [
    { kind: "typing", typing: { ...chat, typing: true } },
    {
      kind: "message",
      chat_name: customer.name,
      message: {
        id: 900000 + round,
        message_id: id,
        ...chat,
        from_me: false,
        text,
        media_type: "",
        media_url: "",
        status: "",
        sent_at: new Date().toISOString(),
        sent_by_name: "",
        sender_name: customer.name,
        sender_jid: customer.jid,
        reply_to_id: "",
        mentions: [],
        starred: false,
      },
    },
    { kind: "typing", typing: { ...chat, typing: false } },
    { kind: "viewer", viewer: { ...chat, ...COLLEAGUE, typing: false, leaving: false } },
    {
      kind: "receipt",
      receipt: { ...chat, message_ids: [`DEMO-OUT${round + 1}`], status: "read" },
    },
  ];
}

export function createDemoScenario({ send, listening, enabled = false }) {
  let on = enabled;
  let intervalMs = DEMO_INTERVAL_MS;
  let timer;
  let step = 0;

  function tick() {
    const round = Math.floor(step / 5);
    send("chat", demoFrames(round)[step % 5]);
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
