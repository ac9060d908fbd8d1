import { afterEach, describe, expect, it, vi } from "vitest";

// A fake window.chrome.webview: records what the page posts and lets a test post the host's
// messages back.
function fakeWebview() {
  const listeners = [];
  return {
    posted: [],
    withObjects: [],
    addEventListener(type, fn) {
      if (type === "message") listeners.push(fn);
    },
    postMessage(message) {
      this.posted.push(JSON.parse(JSON.stringify(message)));
    },
    postMessageWithAdditionalObjects(message, objects) {
      this.withObjects.push({ message, objects });
    },
    send(data) {
      for (const fn of listeners) fn({ data });
    },
  };
}

async function loadBridge() {
  const webview = fakeWebview();
  delete window.webkit;
  delete window.__pelasoHost;
  window.chrome = { webview };
  vi.resetModules();
  const bridge = await import("./bridge.js");
  return { bridge, webview };
}

afterEach(() => {
  delete window.chrome;
  delete window.__pelasoHost;
});

describe("the WebView2 transport", () => {
  it("says it is ready and answers each call by its own reply, in any order", async () => {
    const { bridge, webview } = await loadBridge();
    expect(bridge.transportName()).toBe("desktop");
    expect(webview.posted).toEqual([{ ready: true }]);

    const boot = bridge.call("Boot");
    const orgs = bridge.call("Orgs", { a: undefined }, undefined);
    const [first, second] = webview.posted.slice(1);
    expect(first).toEqual({ id: first.id, method: "Boot", args: [] });
    expect(second).toEqual({ id: second.id, method: "Orgs", args: [{}, null] });
    expect(second.id).not.toBe(first.id);

    webview.send({ reply: second.id, ok: false, error: "unsent|tidak bisa terhubung ke server" });
    webview.send({ reply: first.id, ok: true, value: { user: null } });
    webview.send({ reply: first.id, ok: true, value: "a second answer is ignored" });
    await expect(boot).resolves.toEqual({ user: null });
    const err = await orgs.catch((e) => e);
    expect(err).toBeInstanceOf(Error);
    expect(err.message).toBe("tidak bisa terhubung ke server");
    expect(err.notSent).toBe(true);
  });

  it("resolves a reply without a value as null", async () => {
    const { bridge, webview } = await loadBridge();
    const quit = bridge.call("Quit");
    webview.send({ reply: webview.posted[1].id, ok: true });
    await expect(quit).resolves.toBeNull();
  });

  it("hands the host's events to their listeners in order", async () => {
    const { bridge, webview } = await loadBridge();
    const seen = [];
    bridge.onEvent("live", (v) => seen.push(["live", v]));
    bridge.onEvent("auth:expired", (v) => seen.push(["auth:expired", v]));
    webview.send({ event: "live", payload: true });
    webview.send({ event: "auth:expired" });
    webview.send({ event: "live", payload: false });
    webview.send("not an object");
    expect(seen).toEqual([
      ["live", true],
      ["auth:expired", undefined],
      ["live", false],
    ]);
  });

  it("reports the Windows platform", async () => {
    const { bridge } = await loadBridge();
    await expect(bridge.platform()).resolves.toEqual({ platform: "windows" });
  });

  it("takes files dropped anywhere on the window for the host, and nothing else", async () => {
    const { webview } = await loadBridge();
    const onPage = vi.fn();
    document.body.addEventListener("drop", onPage);

    const drop = (types, files) => {
      const event = new Event("drop", { bubbles: true, cancelable: true });
      Object.assign(event, { clientX: 40, clientY: 50, dataTransfer: { types, files } });
      document.body.dispatchEvent(event);
      return event;
    };
    const files = [{ name: "a.pdf" }, { name: "b.jpg" }];
    const fileDrop = drop(["Files"], files);
    expect(fileDrop.defaultPrevented).toBe(true);
    expect(onPage).not.toHaveBeenCalled();
    expect(webview.withObjects).toEqual([{ message: { drop: { x: 40, y: 50 } }, objects: files }]);

    // Text dragged inside the page is the page's own.
    const textDrop = drop(["text/plain"], []);
    expect(textDrop.defaultPrevented).toBe(false);
    expect(onPage).toHaveBeenCalledTimes(1);
    expect(webview.withObjects).toHaveLength(1);
    document.body.removeEventListener("drop", onPage);
  });
});
