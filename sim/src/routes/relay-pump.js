// The service's end of one relayed stream, checking bytes end to end: it sends `send` bytes of a
// fixed pattern (byte i is i % 251) as binary messages, paced by the socket's buffer, and checks
// that what comes back is the same pattern from the first byte on (an echo peer behind the relay
// gives exactly that). It also keeps the first bytes received for tests that expect other data.
// Shared by the simulator's stream endpoint and the relay benchmark's WebSocket client.

const PERIOD = 251;
const CHUNK = PERIOD * 256; // one buffer serves every chunk, from whatever phase it starts
const PATTERN = Buffer.alloc(CHUNK + PERIOD, 0).map((_, i) => i % PERIOD);
const HIGH_WATER = 4 * 1024 * 1024;
const KEEP = 64 * 1024;

// socket: an open `ws` WebSocket. Returns the pump's state; `done` resolves when all `send`
// bytes came back or the socket closed. `sendMore(n)` sends n more bytes later and times them
// anew (`done` stays settled; read `doneAt`).
export function startPump(socket, { send = 0 } = {}) {
  const state = {
    sent: 0,
    received: 0,
    matches: true,
    kept: [],
    keptBytes: 0,
    texts: 0,
    target: send,
    openedAt: performance.now(),
    startedAt: performance.now(),
    doneAt: undefined,
  };
  let finish;
  state.done = new Promise((resolve) => (finish = resolve));
  const settle = () => {
    if (state.doneAt !== undefined) return;
    state.doneAt = performance.now();
    finish(state);
  };
  const pumpMore = () => {
    while (state.sent < state.target && socket.readyState === socket.OPEN) {
      if (socket.bufferedAmount > HIGH_WATER) {
        setTimeout(pumpMore, 1);
        return;
      }
      const n = Math.min(CHUNK, state.target - state.sent);
      const phase = state.sent % PERIOD;
      state.sent += n;
      socket.send(PATTERN.subarray(phase, phase + n), { binary: true });
    }
  };
  state.sendMore = (n) => {
    state.target += n;
    state.startedAt = performance.now();
    state.doneAt = undefined;
    pumpMore();
  };

  socket.on("message", (data, binary) => {
    if (!binary) {
      state.texts += 1;
      return;
    }
    const bytes = Buffer.isBuffer(data) ? data : Buffer.concat(data);
    if (state.keptBytes < KEEP) {
      const part = bytes.subarray(0, KEEP - state.keptBytes);
      state.kept.push(Buffer.from(part));
      state.keptBytes += part.length;
    }
    if (state.matches) state.matches = matchesPattern(bytes, state.received);
    state.received += bytes.length;
    if (state.target > 0 && state.received >= state.target) settle();
  });
  socket.on("close", settle);
  pumpMore();
  return state;
}

function matchesPattern(bytes, offset) {
  let at = 0;
  while (at < bytes.length) {
    const phase = (offset + at) % PERIOD;
    const n = Math.min(CHUNK, bytes.length - at);
    if (!bytes.subarray(at, at + n).equals(PATTERN.subarray(phase, phase + n))) return false;
    at += n;
  }
  return true;
}

// The pump's figures as the control API shows them.
export function pumpView(state) {
  return {
    sent: state.sent,
    received: state.received,
    matches: state.matches,
    texts: state.texts,
    received_base64: Buffer.concat(state.kept).toString("base64"),
    duration_ms:
      state.doneAt === undefined
        ? null
        : Math.round((state.doneAt - state.startedAt) * 1000) / 1000,
  };
}
