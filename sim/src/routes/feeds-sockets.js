// The connected live feeds of one simulator: who is listening on which feed,
// which feed tokens were already spent, and the control API's levers (push,
// close, paced streams). Whatever publishes frames imports this module; the
// demo scenario hangs on it from feeds-hub.js.
export const FEEDS = Object.freeze({
  chat: "/api/wa/ws",
  notifications: "/api/notifications/ws",
});

const hubs = new WeakMap();

// The sockets of `store` (one hub per simulator), made on first use.
export function feedSockets(store) {
  let hub = hubs.get(store);
  if (!hub) {
    hub = createFeedHub(store);
    hubs.set(store, hub);
  }
  return hub;
}

function createFeedHub(store) {
  const spent = new Set();
  const sockets = { chat: new Set(), notifications: new Set() };
  const streams = new Set();
  // Told when chat-feed listeners come or go, and on reset.
  const watchers = { listeners: new Set(), reset: new Set() };
  const tell = (kind) => {
    for (const fn of watchers[kind]) fn();
  };
  const hub = {
    // The session behind a feed token that has not been used yet; spends it.
    admit(token) {
      if (!token || spent.has(token)) return null;
      const session = store.sessions.feedSession(token);
      if (!session) return null;
      spent.add(token);
      return session;
    },

    // `userId` is the user whose feed token opened the socket.
    attach(feed, socket, userId) {
      socket.userId = userId;
      sockets[feed].add(socket);
      socket.on("error", () => {});
      socket.on("close", () => {
        sockets[feed].delete(socket);
        tell("listeners");
      });
      tell("listeners");
    },

    counts() {
      return { chat: sockets.chat.size, notifications: sockets.notifications.size };
    },

    // Sends one message to every socket of the feed; resolves to how many got it.
    send(feed, data, { binary = false } = {}) {
      let sent = 0;
      for (const socket of sockets[feed]) {
        if (socket.readyState !== socket.OPEN) continue;
        socket.send(data, { binary });
        sent += 1;
      }
      return sent;
    },

    // Sends to the open sockets of the users in `users` (every user when null)
    // what `render(userId)` makes for that user (an object, or null for nothing);
    // each user's text is made once. Resolves to how many sockets got something.
    publish(feed, render, users = null) {
      const texts = new Map();
      let sent = 0;
      for (const socket of sockets[feed]) {
        if (socket.readyState !== socket.OPEN) continue;
        if (users && !users.has(socket.userId)) continue;
        if (!texts.has(socket.userId)) {
          const frame = render(socket.userId);
          texts.set(socket.userId, frame == null ? null : JSON.stringify(frame));
        }
        const text = texts.get(socket.userId);
        if (text === null) continue;
        socket.send(text);
        sent += 1;
      }
      return sent;
    },

    // Server-side close of the feed's sockets (all feeds without `feed`).
    close(feed, code = 1000) {
      let closed = 0;
      for (const name of feed ? [feed] : Object.keys(sockets)) {
        for (const socket of sockets[name]) {
          socket.close(code);
          closed += 1;
        }
      }
      return closed;
    },

    // Sends `count` frames at `rate` per second (0: as fast as the socket takes
    // them), each stamped with its send time in microseconds since the epoch.
    stream(feed, { rate, count, binary = false, size = 0 }) {
      const padding = "x".repeat(size);
      const send = (seq) => hub.send(feed, JSON.stringify(benchFrame(seq, padding)), { binary });
      const stream = pacedStream({ rate, count, send });
      streams.add(stream);
      stream.done.finally(() => streams.delete(stream));
      return stream;
    },

    reset() {
      spent.clear();
      for (const stream of streams) stream.stop();
      tell("reset");
    },

    // `fn` is called when chat-feed listeners come or go (`kind` "listeners")
    // or on reset (`kind` "reset").
    watch(kind, fn) {
      watchers[kind].add(fn);
    },
  };
  return hub;
}

function nowMicros() {
  return Math.round((performance.timeOrigin + performance.now()) * 1000);
}

// A chat-feed message frame as the service sends it, plus the bench's stamps.
function benchFrame(seq, padding) {
  return {
    kind: "message",
    chat_name: "Pelanggan Uji",
    message: {
      id: seq,
      message_id: `BENCH${seq}`,
      device_jid: "6281234567890@s.whatsapp.net",
      chat_jid: "6281234500001@s.whatsapp.net",
      from_me: false,
      text: `Pesan uji ${seq}${padding}`,
      media_type: "",
      media_url: "",
      status: "",
      sent_at: new Date().toISOString(),
      sender_name: "Pelanggan Uji",
      sender_jid: "6281234500001@s.whatsapp.net",
    },
    seq,
    sent_at_us: nowMicros(),
  };
}

// Calls send(seq) for seq = 1..count, paced to `rate` per second. Ticks every
// millisecond and catches up with however many frames are due by then.
function pacedStream({ rate, count, send }) {
  let seq = 0;
  let timer;
  let stopped = false;
  let finish;
  const done = new Promise((resolve) => (finish = resolve));
  const start = performance.now();
  function tick() {
    if (stopped) return;
    const due =
      rate > 0
        ? Math.min(count, Math.floor(((performance.now() - start) * rate) / 1000) + 1)
        : count;
    const batchEnd = rate > 0 ? due : Math.min(count, seq + 256);
    while (seq < batchEnd) {
      seq += 1;
      send(seq);
    }
    if (seq >= count) {
      finish({ sent: seq });
      return;
    }
    timer = rate > 0 ? setTimeout(tick, 1) : setImmediate(tick);
  }
  tick();
  return {
    done,
    stop() {
      stopped = true;
      clearTimeout(timer);
      clearImmediate(timer);
      finish({ sent: seq });
    },
  };
}
