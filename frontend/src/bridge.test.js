import { afterEach, describe, expect, it, vi } from "vitest";
import { isProxy, reactive } from "vue";

// Loads a fresh copy of the bridge against a fake desktop handler. `reply` answers each
// method call; the ready message is answered with undefined unless `onReady` says otherwise.
async function loadBridge({ reply, onReady, transport = true } = {}) {
  const posted = [];
  const postMessage = vi.fn((message) => {
    posted.push({ message, host: window.__pelasoHost });
    if (message.ready) return onReady ? onReady() : Promise.resolve();
    return reply ? reply(message) : Promise.resolve(null);
  });
  delete window.__pelasoHost;
  window.webkit = transport ? { messageHandlers: { pelaso: { postMessage } } } : undefined;
  vi.resetModules();
  const bridge = await import("./bridge.js");
  return {
    bridge,
    posted,
    postMessage,
    dispatch: (...a) => window.__pelasoHost.dispatch(...a),
  };
}

afterEach(() => {
  delete window.webkit;
  delete window.__pelasoHost;
  delete document.execCommand;
});

describe("call", () => {
  it.each([
    ["a value", () => Promise.resolve({ settings: {}, user: null }), { settings: {}, user: null }],
    ["null", () => Promise.resolve(null), null],
  ])("resolves with %s from the host", async (_, reply, expected) => {
    const { bridge } = await loadBridge({ reply });
    await expect(bridge.call("Boot")).resolves.toEqual(expected);
  });

  it.each([
    ["a string", () => Promise.reject("sesi berakhir, silakan login lagi")],
    ["an Error", () => Promise.reject(new Error("sesi berakhir, silakan login lagi"))],
    [
      "a synchronous throw",
      () => {
        throw new Error("sesi berakhir, silakan login lagi");
      },
    ],
  ])(
    "rejects with an Error carrying the host text when the host rejects with %s",
    async (_, reply) => {
      const { bridge } = await loadBridge({ reply });
      const err = await bridge.call("Orgs").catch((e) => e);
      expect(err).toBeInstanceOf(Error);
      expect(err.message).toBe("sesi berakhir, silakan login lagi");
    },
  );

  it.each([
    ["a refused connection", "unsent|tidak bisa terhubung ke server: refused", true],
    ["a time-out after sending", "tidak bisa terhubung ke server: timed out", false],
    ["a service error", "permintaan gagal (HTTP 502)", false],
    ["the tag later in the text", "gagal: unsent|x", false],
  ])("tells whether the request never left: %s", async (_, text, notSent) => {
    const { bridge } = await loadBridge({ reply: () => Promise.reject(text) });
    const err = await bridge.call("SendText").catch((e) => e);
    expect(err.notSent).toBe(notSent);
    expect(err.message).toBe(text.replace(/^unsent\|/, ""));
  });

  it("posts the method with positional arguments as plain JSON", async () => {
    const { bridge, posted } = await loadBridge();
    const filter = reactive({
      device_jid: "628111@s.whatsapp.net",
      status: "open",
      offset: 0,
    });
    await bridge.call("Chats", filter);
    await bridge.call("Messages", "d", "c", undefined, "");

    const [chats, messages] = posted.slice(1).map((p) => p.message);
    expect(chats).toEqual({ method: "Chats", args: [{ ...filter }] });
    // A reactive proxy cannot be structured-cloned by postMessage.
    expect(isProxy(chats.args[0])).toBe(false);
    expect(messages).toEqual({
      method: "Messages",
      args: ["d", "c", null, ""],
    });
  });

  it("rejects every call when the page has neither the handler nor a host to connect to", async () => {
    window.happyDOM.setURL("file:///tmp/index.html");
    try {
      const { bridge } = await loadBridge({ transport: false });
      expect(bridge.transportName()).toBe("none");
      await expect(bridge.platform()).resolves.toEqual({ platform: "" });
      const err = await bridge.call("Boot").catch((e) => e);
      expect(err).toBeInstanceOf(Error);
      expect(err.message).toBe("host tidak tersedia");
    } finally {
      window.happyDOM.setURL("http://localhost:3000/");
    }
  });

  it("reports the desktop transport and platform", async () => {
    const { bridge } = await loadBridge();
    expect(bridge.transportName()).toBe("desktop");
    await expect(bridge.platform()).resolves.toEqual({ platform: "linux" });
  });
});

describe("ready handshake", () => {
  it("says ready once, after the dispatch function is installed", async () => {
    const { posted } = await loadBridge();
    expect(posted).toHaveLength(1);
    expect(posted[0].message).toEqual({ ready: true });
    expect(typeof posted[0].host?.dispatch).toBe("function");
  });

  it.each([
    ["rejects", () => Promise.reject("tidak dikenal")],
    [
      "throws",
      () => {
        throw new Error("tidak dikenal");
      },
    ],
  ])("loads normally when the host's answer to ready %s", async (_, onReady) => {
    const { bridge } = await loadBridge({
      onReady,
      reply: () => Promise.resolve("1.2.3"),
    });
    await expect(bridge.call("Version")).resolves.toBe("1.2.3");
  });
});

describe("events", () => {
  it("delivers each event once, in arrival order, to the listeners of its name only", async () => {
    const { bridge, dispatch } = await loadBridge();
    const seen = [];
    bridge.onEvent("frame", (p) => seen.push(["first", p]));
    bridge.onEvent("frame", (p) => seen.push(["second", p]));
    bridge.onEvent("live", (p) => seen.push(["live", p]));

    dispatch("frame", { kind: "message", n: 1 });
    dispatch("auth:expired");
    dispatch("frame", { kind: "message", n: 2 });

    expect(seen).toEqual([
      ["first", { kind: "message", n: 1 }],
      ["second", { kind: "message", n: 1 }],
      ["first", { kind: "message", n: 2 }],
      ["second", { kind: "message", n: 2 }],
    ]);
  });

  it("calls a listener of an event without payload with no value", async () => {
    const { bridge, dispatch } = await loadBridge();
    const handler = vi.fn();
    bridge.onEvent("auth:expired", handler);
    dispatch("auth:expired");
    expect(handler).toHaveBeenCalledTimes(1);
    expect(handler).toHaveBeenCalledWith(undefined);
  });

  it("ends only the subscription whose unsubscribe is called", async () => {
    const { bridge, dispatch } = await loadBridge();
    const handler = vi.fn();
    const other = vi.fn();
    const offFirst = bridge.onEvent("relay", handler);
    bridge.onEvent("relay", handler);
    bridge.onEvent("relay", other);

    offFirst();
    offFirst();
    dispatch("relay", true);

    expect(handler).toHaveBeenCalledTimes(1);
    expect(other).toHaveBeenCalledTimes(1);
  });

  it("does not skip the next listener when one unsubscribes itself while handling", async () => {
    const { bridge, dispatch } = await loadBridge();
    const later = vi.fn();
    const off = bridge.onEvent("update", () => off());
    bridge.onEvent("update", later);

    dispatch("update", { version: "1.2.0" });
    dispatch("update", { version: "1.3.0" });

    expect(later.mock.calls).toEqual([[{ version: "1.2.0" }], [{ version: "1.3.0" }]]);
  });

  it("offEvents removes every listener of the given names and leaves the rest", async () => {
    const { bridge, dispatch } = await loadBridge();
    const frame = vi.fn();
    const live = vi.fn();
    const notif = vi.fn();
    bridge.onEvent("frame", frame);
    bridge.onEvent("frame", frame);
    bridge.onEvent("live", live);
    bridge.onEvent("notif", notif);

    bridge.offEvents("frame", "live");
    ["frame", "live", "notif"].forEach((name) => dispatch(name, 1));
    expect(frame).not.toHaveBeenCalled();
    expect(live).not.toHaveBeenCalled();
    expect(notif).toHaveBeenCalledTimes(1);

    bridge.onEvent("frame", frame);
    dispatch("frame", 2);
    expect(frame).toHaveBeenCalledWith(2);
  });

  it("keeps delivering to the other listeners when one throws", async () => {
    const { bridge, dispatch } = await loadBridge();
    const report = vi.spyOn(console, "error").mockImplementation(() => {});
    const after = vi.fn();
    bridge.onEvent("notif", () => {
      throw new Error("rusak");
    });
    bridge.onEvent("notif", after);

    dispatch("notif", { id: 1 });
    dispatch("notif", { id: 2 });

    expect(after.mock.calls).toEqual([[{ id: 1 }], [{ id: 2 }]]);
    expect(report).toHaveBeenCalledTimes(2);
  });

  it("ignores events nobody listens to", async () => {
    const { dispatch } = await loadBridge();
    expect(() => dispatch("frame", {})).not.toThrow();
  });
});

describe("file drop", () => {
  it("hands the drop point and paths to the one registered receiver", async () => {
    const { bridge, dispatch } = await loadBridge();
    const first = vi.fn();
    const second = vi.fn();
    bridge.onFileDrop(first);
    bridge.onFileDrop(second);

    dispatch("files:drop", { x: 120, y: 48, paths: ["/home/a/foto.jpg", "/home/a/b.pdf"] });
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith(120, 48, ["/home/a/foto.jpg", "/home/a/b.pdf"]);

    bridge.offFileDrop();
    dispatch("files:drop", { x: 1, y: 1, paths: ["/x"] });
    expect(second).toHaveBeenCalledTimes(1);
  });

  it("lets a replaced receiver's remover leave its successor in place", async () => {
    const { bridge, dispatch } = await loadBridge();
    const first = vi.fn();
    const second = vi.fn();
    const removeFirst = bridge.onFileDrop(first);
    const removeSecond = bridge.onFileDrop(second);

    removeFirst();
    dispatch("files:drop", { x: 1, y: 1, paths: ["/a"] });
    expect(second).toHaveBeenCalledTimes(1);

    removeSecond();
    dispatch("files:drop", { x: 1, y: 1, paths: ["/b"] });
    expect(second).toHaveBeenCalledTimes(1);
  });
});

describe("setClipboardText", () => {
  it("writes through the clipboard API when it works", async () => {
    const { bridge } = await loadBridge();
    const write = vi.spyOn(navigator.clipboard, "writeText").mockResolvedValue();
    document.execCommand = vi.fn(() => true);
    await bridge.setClipboardText("halo");
    expect(write).toHaveBeenCalledWith("halo");
    expect(document.execCommand).not.toHaveBeenCalled();
  });

  it("falls back to the copy command on a selected, then removed text area", async () => {
    const { bridge } = await loadBridge();
    vi.spyOn(navigator.clipboard, "writeText").mockRejectedValue(new Error("NotAllowedError"));
    let copied = null;
    document.execCommand = vi.fn((command) => {
      const area = document.activeElement;
      copied = command === "copy" && area?.tagName === "TEXTAREA" ? area.value : null;
      return true;
    });

    await bridge.setClipboardText("+62 811-1111");
    expect(copied).toBe("+62 811-1111");
    expect(document.querySelector("textarea")).toBeNull();
  });

  it("rejects when neither way copies", async () => {
    const { bridge } = await loadBridge();
    vi.spyOn(navigator.clipboard, "writeText").mockRejectedValue(new Error("NotAllowedError"));
    document.execCommand = vi.fn(() => false);
    await expect(bridge.setClipboardText("x")).rejects.toThrow();
    expect(document.querySelector("textarea")).toBeNull();
  });
});
