import { randomUUID } from "node:crypto";
import { HttpError } from "../http/envelope.js";
import { pumpView, startPump } from "./relay-pump.js";

// The relay peers of one simulator: the open control connections (one per organisation and
// relay), the "dial" requests issued through the control API, the "fail" answers and the stream
// connections with their byte checks.
const hubs = new WeakMap();
const KEEP_CLOSED = 2000;

export function relayHub(store) {
  let hub = hubs.get(store);
  if (!hub) {
    hub = createRelayHub();
    hubs.set(store, hub);
  }
  return hub;
}

function createRelayHub() {
  const controls = new Set();
  const streams = new Map();
  const messages = [];
  const opened = {};

  function controlsOf(org) {
    return [...controls].filter((c) => c.org === org && c.socket.readyState === c.socket.OPEN);
  }

  function forget() {
    // Closed streams are kept for the control API, the oldest dropped past a limit.
    const closed = [...streams.values()].filter(
      (s) => s.state === "closed" || s.state === "failed",
    );
    for (const s of closed.slice(0, Math.max(0, closed.length - KEEP_CLOSED))) streams.delete(s.id);
  }

  return {
    attachControl({ socket, org, relayId, label, userId, headers }) {
      const control = {
        socket,
        org,
        relayId,
        label,
        userId,
        headers,
        openedAt: Date.now(),
        pings: 0,
        silent: false,
      };
      controls.add(control);
      socket.on("ping", () => {
        control.pings += 1;
      });
      opened[org] = (opened[org] ?? 0) + 1;
      socket.on("error", () => {});
      socket.on("message", (data, binary) => {
        const text = data.toString("utf8");
        messages.push({ org, binary, text });
        let parsed;
        try {
          parsed = JSON.parse(text);
        } catch {
          return;
        }
        const stream = parsed?.op === "fail" && streams.get(parsed.stream);
        if (stream && (stream.state === "dialled" || stream.state === "opening")) {
          stream.state = "failed";
          stream.error = parsed.error;
        }
      });
      socket.on("close", () => controls.delete(control));
    },

    // Sends a "dial" on every open control connection of the organisation.
    dial(org, { addr, stream = randomUUID(), send = 0 }) {
      const targets = controlsOf(org);
      if (targets.length === 0) throw new HttpError(409, `no relay connected for ${org}`);
      if (streams.has(stream)) throw new HttpError(409, `stream ${stream} exists`);
      streams.set(stream, {
        id: stream,
        org,
        addr,
        send,
        state: "dialled",
        relayId: targets[0].relayId,
      });
      forget();
      const text = JSON.stringify({ op: "dial", stream, addr });
      for (const c of targets) c.socket.send(text);
      return stream;
    },

    // The stream awaiting this connection, or an error for the handshake.
    admitStream(org, relayId, id) {
      const stream = streams.get(id);
      if (!stream || stream.org !== org || stream.relayId !== relayId) {
        throw new HttpError(404, "stream tidak ditemukan");
      }
      if (stream.state !== "dialled") throw new HttpError(409, "stream sudah tersambung");
      stream.state = "opening";
      return stream;
    },

    attachStream(stream, socket) {
      stream.state = "open";
      stream.socket = socket;
      socket.on("error", (err) => {
        stream.error = err.message;
      });
      socket.on("close", (code) => {
        stream.state = "closed";
        stream.closeCode = code;
      });
      stream.pump = startPump(socket, { send: stream.send });
    },

    sendRaw(org, text, { binary = false } = {}) {
      const targets = controlsOf(org);
      for (const c of targets) c.socket.send(binary ? Buffer.from(text) : text, { binary });
      return targets.length;
    },

    // The server stops reading its control connections (all organisations without `org`): no
    // pong, no frame, and no close seen, as on a connection whose other end has vanished.
    silenceControls(org) {
      let silenced = 0;
      for (const c of controls) {
        if (org !== undefined && c.org !== org) continue;
        c.socket.pause();
        c.silent = true;
        silenced += 1;
      }
      return silenced;
    },

    closeControls(org, code = 1000) {
      let closed = 0;
      for (const c of controls) {
        if (org !== undefined && c.org !== org) continue;
        c.socket.close(code);
        closed += 1;
      }
      return closed;
    },

    stream(id) {
      const stream = streams.get(id);
      if (!stream) throw new HttpError(404, `no stream ${id}`);
      return stream;
    },

    view({ brief = false } = {}) {
      return {
        controls: [...controls].map((c) => ({
          org: c.org,
          relay_id: c.relayId,
          label: c.label,
          user_id: c.userId,
          headers: c.headers,
          pings: c.pings,
          silent: c.silent,
        })),
        opened: { ...opened },
        messages: brief ? [] : [...messages],
        streams: [...streams.values()].map((s) => streamView(s, brief)),
      };
    },

    reset() {
      for (const c of controls) c.socket.terminate();
      controls.clear();
      for (const s of streams.values()) s.socket?.terminate();
      streams.clear();
      messages.length = 0;
      for (const key of Object.keys(opened)) delete opened[key];
    },
  };
}

function streamView(s, brief) {
  const view = {
    stream: s.id,
    org: s.org,
    addr: s.addr,
    state: s.state,
    error: s.error ?? null,
    close_code: s.closeCode ?? null,
    ...(s.pump
      ? pumpView(s.pump)
      : { sent: 0, received: 0, matches: true, texts: 0, received_base64: "", duration_ms: null }),
  };
  if (brief) delete view.received_base64;
  return view;
}
