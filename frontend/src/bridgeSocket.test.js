import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  RECONNECT_FIRST_MS,
  RECONNECT_MAX_MS,
  createSocketTransport,
  socketUrl,
} from "./bridgeSocket.js";

// A WebSocket whose far end the test plays: it records what the page sends and lets the
// test open, answer and drop the connection.
class FakeSocket {
  static all = [];

  constructor(url) {
    this.url = url;
    this.sent = [];
    this.handlers = {};
    FakeSocket.all.push(this);
  }
  addEventListener(type, fn) {
    (this.handlers[type] ??= []).push(fn);
  }
  send(text) {
    this.sent.push(JSON.parse(text));
  }
  fire(type, event = {}) {
    for (const fn of this.handlers[type] ?? []) fn(event);
  }
  open() {
    this.fire("open");
  }
  receive(message) {
    this.fire("message", { data: typeof message === "string" ? message : JSON.stringify(message) });
  }
  drop() {
    this.fire("close", { code: 1006 });
  }
  static latest() {
    return FakeSocket.all.at(-1);
  }
}

const URL = "ws://127.0.0.1:4100/__bridge";

function start() {
  const dispatch = vi.fn();
  const transport = createSocketTransport(URL, dispatch);
  return { transport, dispatch, socket: FakeSocket.latest() };
}

beforeEach(() => {
  FakeSocket.all = [];
  vi.stubGlobal("WebSocket", FakeSocket);
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("socket transport", () => {
  it("says ready first once open, then sends the calls that waited for the socket", async () => {
    const { transport, socket } = start();
    expect(socket.url).toBe(URL);
    transport.call("Boot", []);
    transport.call("Version", []);
    expect(socket.sent).toEqual([]);

    socket.open();
    expect(socket.sent).toEqual([
      { ready: true },
      { id: 1, method: "Boot", args: [] },
      { id: 2, method: "Version", args: [] },
    ]);
  });

  it("settles each call by its own id, whatever the order of the answers", async () => {
    const { transport, socket } = start();
    socket.open();
    const chats = transport.call("Chats", [{ device_jid: "d" }]);
    const orgs = transport.call("Orgs", []);
    const logout = transport.call("Logout", []);
    const login = transport.call("Login", ["http://api", "a@b.c", "x"]);
    const [, c, o, l, g] = socket.sent.map((m) => m.id);

    socket.receive({ id: g, ok: false, error: "email atau kata sandi salah" });
    socket.receive({ id: l, ok: true });
    socket.receive({ id: o, ok: true, value: [{ id: "o1" }] });
    socket.receive({ id: c, ok: true, value: [] });

    await expect(chats).resolves.toEqual([]);
    await expect(orgs).resolves.toEqual([{ id: "o1" }]);
    await expect(logout).resolves.toBeNull();
    const err = await login.catch((e) => e);
    expect(err).toBeInstanceOf(Error);
    expect(err.message).toBe("email atau kata sandi salah");
  });

  it("passes events on in arrival order, without a payload when the host sent none", () => {
    const { dispatch, socket } = start();
    socket.open();
    socket.receive({ event: "frame", payload: { kind: "message", n: 1 } });
    socket.receive({ event: "auth:expired" });
    socket.receive({ event: "live", payload: false });
    socket.receive({ event: "frame", payload: { kind: "message", n: 2 } });

    expect(dispatch.mock.calls).toEqual([
      ["frame", { kind: "message", n: 1 }],
      ["auth:expired"],
      ["live", false],
      ["frame", { kind: "message", n: 2 }],
    ]);
  });

  it("ignores unreadable text and answers to calls it does not know", async () => {
    const { transport, dispatch, socket } = start();
    vi.spyOn(console, "error").mockImplementation(() => {});
    socket.open();
    const version = transport.call("Version", []);
    socket.receive("{not json");
    socket.receive({ id: 99, ok: true, value: "x" });
    socket.receive({ id: 1, ok: true, value: "1.4.0" });
    await expect(version).resolves.toBe("1.4.0");
    expect(dispatch).not.toHaveBeenCalled();
  });

  it("rejects every unanswered call when the socket closes, then reconnects and says ready again", async () => {
    const { transport, socket } = start();
    const waiting = transport.call("Boot", []); // never went out: the socket failed first
    socket.drop();
    await expect(waiting).rejects.toThrow("host tidak tersedia");

    vi.advanceTimersByTime(RECONNECT_FIRST_MS);
    const second = FakeSocket.latest();
    expect(FakeSocket.all).toHaveLength(2);
    second.open();
    const sent = transport.call("Live", []);
    second.drop();
    await expect(sent).rejects.toThrow("host tidak tersedia");

    vi.advanceTimersByTime(RECONNECT_FIRST_MS);
    const third = FakeSocket.latest();
    third.open();
    expect(third.sent).toEqual([{ ready: true }]);
    const live = transport.call("Live", []);
    third.receive({ id: third.sent[1].id, ok: true, value: true });
    await expect(live).resolves.toBe(true);
  });

  it("backs off from half a second up to five while the host stays away", () => {
    start();
    const waits = [];
    for (let attempt = 0; attempt < 6; attempt++) {
      const count = FakeSocket.all.length;
      FakeSocket.latest().drop();
      let waited = 0;
      while (FakeSocket.all.length === count) {
        vi.advanceTimersByTime(100);
        waited += 100;
      }
      waits.push(waited);
    }
    expect(waits).toEqual([500, 1000, 2000, 4000, RECONNECT_MAX_MS, RECONNECT_MAX_MS]);

    // A connection that opened starts the back-off over.
    FakeSocket.latest().open();
    FakeSocket.latest().drop();
    vi.advanceTimersByTime(RECONNECT_FIRST_MS);
    expect(FakeSocket.all).toHaveLength(8);
  });
});

describe("bridge in browser mode", () => {
  it("connects to /__bridge on the page's host and routes calls and events through it", async () => {
    delete window.webkit;
    vi.resetModules();
    const bridge = await import("./bridge.js");
    const socket = FakeSocket.latest();
    expect(bridge.transportName()).toBe("browser");
    expect(socket.url).toBe(`ws://${window.location.host}/__bridge`);
    await expect(bridge.platform()).resolves.toEqual({ platform: "linux" });

    const seen = vi.fn();
    bridge.onEvent("relay", seen);
    const boot = bridge.call("Boot");
    socket.open();
    socket.receive({ event: "relay", payload: true });
    socket.receive({ id: socket.sent[1].id, ok: false, error: "metode tidak dikenal: Boot" });

    expect(seen).toHaveBeenCalledWith(true);
    await expect(boot).rejects.toThrow("metode tidak dikenal: Boot");
  });
});

describe("socketUrl", () => {
  it.each([
    ["http:", "127.0.0.1:4100", "?k=abc123", "ws://127.0.0.1:4100/__bridge?k=abc123"],
    ["http:", "127.0.0.1:4100", "?a=1&k=abc123&b=2", "ws://127.0.0.1:4100/__bridge?k=abc123"],
    ["http:", "localhost:4100", "?k=a%2Bb", "ws://localhost:4100/__bridge?k=a%2Bb"],
    ["https:", "127.0.0.1:4100", "?k=abc123", "wss://127.0.0.1:4100/__bridge?k=abc123"],
    // Opened without the secret: the host refuses the socket, and nothing is made up here.
    ["http:", "127.0.0.1:4100", "", "ws://127.0.0.1:4100/__bridge"],
  ])(
    "a page on %s//%s with the query %j reaches its bridge at %s",
    (protocol, host, search, socket) => {
      expect(socketUrl({ protocol, host, search })).toBe(socket);
    },
  );
});
