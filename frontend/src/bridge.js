// The page's only way out of its window: calls to the host's App methods, the host's
// named events, and the page-runtime helpers. Screens import from here (through core.js)
// and never touch the transport underneath.
//
// Desktop transport: the window registers a script message handler "pelaso" with reply
// support, so postMessage({method, args}) returns a promise that settles with the method's
// result or its error text. The host pushes events by evaluating
// window.__pelasoHost.dispatch(name, payload) and holds them back until the page has
// posted {ready: true}.
//
// WebView2 transport (the Windows window): the page posts {id, method, args} on
// window.chrome.webview and the host posts {reply: id, ok, value | error} back, and the
// events as {event, payload}, held until the page has posted {ready: true}. Files dropped
// on the window travel to the host as the drop message's additional objects, which carry
// their local paths; the host answers with the "files:drop" event.
//
// Browser transport (bridgeSocket.js): when the host serves the page over loopback HTTP
// instead, calls, answers and events travel over a WebSocket to the same host.

import { NO_HOST, createSocketTransport, socketUrl } from "./bridgeSocket.js";

export { NO_HOST };

// A transport is { name, call(method, args) -> Promise }.
function desktopTransport(handler) {
  const post = (message) => handler.postMessage(message);
  // Only now can the host deliver events; what it queued before arrives right after this.
  try {
    Promise.resolve(post({ ready: true })).catch(() => {});
  } catch {
    // The host simply keeps its queue; nothing on the page depends on this reply.
  }
  return { name: "desktop", call: (method, args) => post({ method, args }) };
}

// True for a drag that carries files from outside the page.
function carriesFiles(event) {
  return Array.from(event.dataTransfer?.types ?? []).includes("Files");
}

function webview2Transport(webview) {
  let lastId = 0;
  const waiting = new Map();
  webview.addEventListener("message", ({ data }) => {
    if (!data || typeof data !== "object") return;
    if (typeof data.event === "string") {
      dispatch(data.event, data.payload);
      return;
    }
    const entry = waiting.get(data.reply);
    if (!entry) return;
    waiting.delete(data.reply);
    if (data.ok) entry.resolve(data.value ?? null);
    else entry.reject(String(data.error ?? ""));
  });
  // The whole window takes dropped files, as on Linux: the page's own elements and the web
  // view (which would open the file) never see them.
  const takeDrag = (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.stopPropagation();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
  };
  window.addEventListener("dragenter", takeDrag, true);
  window.addEventListener("dragover", takeDrag, true);
  window.addEventListener(
    "drop",
    (event) => {
      if (!carriesFiles(event)) return;
      takeDrag(event);
      const files = event.dataTransfer?.files;
      if (!files?.length || typeof webview.postMessageWithAdditionalObjects !== "function") return;
      webview.postMessageWithAdditionalObjects(
        { drop: { x: event.clientX, y: event.clientY } },
        files,
      );
    },
    true,
  );
  webview.postMessage({ ready: true });
  return {
    name: "desktop",
    platform: "windows",
    call: (method, args) =>
      new Promise((resolve, reject) => {
        const id = ++lastId;
        waiting.set(id, { resolve, reject });
        try {
          webview.postMessage({ id, method, args });
        } catch (err) {
          waiting.delete(id);
          reject(err);
        }
      }),
  };
}

// A page opened some other way (a file, a foreign scheme) has nobody to talk to.
function missingTransport() {
  return { name: "none", call: () => Promise.reject(new Error(NO_HOST)) };
}

function pickTransport() {
  const handler = window.webkit?.messageHandlers?.pelaso;
  if (handler) return desktopTransport(handler);
  const webview = window.chrome?.webview;
  if (webview) return webview2Transport(webview);
  if (/^https?:$/.test(window.location.protocol)) {
    return createSocketTransport(socketUrl(window.location), dispatch);
  }
  return missingTransport();
}

// Event name -> list of registrations. A registration is its own object so that the same
// function subscribed twice is two subscriptions, each removed by its own unsubscribe.
const listeners = new Map();

// Called by the transport, once per event, in the order the events happen. Listeners added
// or removed by a handler take effect from the next event on.
function dispatch(name, payload) {
  const list = listeners.get(name);
  if (!list) return;
  for (const { handler } of [...list]) {
    try {
      handler(payload);
    } catch (err) {
      console.error(`handler of "${name}" failed:`, err);
    }
  }
}

// The desktop host evaluates dispatch calls; in browser mode tests may use it the same way.
window.__pelasoHost = { dispatch };

const transport = pickTransport();

// The host puts this before the text of a failure whose request provably never reached the
// service (no connection, the name not found, the connection refused): sending it again
// cannot make a second copy.
const NOT_SENT_TAG = "unsent|";

// WebKit rejects with a string or an Error depending on how the reply was made; callers
// always get an Error whose message is the host's text, and `notSent` true when the host
// said the request never left.
function toError(reason) {
  let err;
  if (reason instanceof Error) err = reason;
  else if (typeof reason?.message === "string") err = new Error(reason.message);
  else err = new Error(String(reason));
  const notSent = err.message.startsWith(NOT_SENT_TAG);
  if (notSent) err.message = err.message.slice(NOT_SENT_TAG.length);
  err.notSent = notSent;
  return err;
}

/**
 * Calls a host method with positional arguments.
 * Arguments travel as plain JSON: undefined inside the list becomes null, and reactive
 * proxies are unwrapped here (WebKit accepts a Proxy in postMessage but the promise then
 * never settles and the host never hears of the call).
 */
export async function call(method, ...args) {
  try {
    const plainArgs = JSON.parse(JSON.stringify(args));
    return await transport.call(method, plainArgs);
  } catch (reason) {
    throw toError(reason);
  }
}

/** Which transport the page found: "desktop", "browser" or "none". */
export function transportName() {
  return transport.name;
}

/** The operating system the page runs on; "linux" is the only value screens test. */
export async function platform() {
  return { platform: transport.name === "none" ? "" : (transport.platform ?? "linux") };
}

/** Subscribes to a host event; returns the function that ends this subscription. */
export function onEvent(name, handler) {
  const entry = { handler };
  const list = listeners.get(name) ?? [];
  list.push(entry);
  listeners.set(name, list);
  return () => {
    const current = listeners.get(name);
    if (!current) return;
    const i = current.indexOf(entry);
    if (i >= 0) current.splice(i, 1);
    if (current.length === 0) listeners.delete(name);
  };
}

/** Removes every listener of the named events. */
export function offEvents(...names) {
  for (const name of names.flat()) listeners.delete(name);
}

export const FILE_DROP_EVENT = "files:drop";

let endFileDrop = null;

/**
 * Registers the one receiver of files dropped anywhere on the window: cb(x, y, paths)
 * with the drop point and the files' local paths. A new registration replaces the old.
 * Returns a remover that removes this registration only, so a screen that goes away after
 * its successor registered leaves the successor's in place.
 */
export function onFileDrop(cb) {
  offFileDrop();
  const end = onEvent(FILE_DROP_EVENT, (drop) => cb(drop?.x ?? 0, drop?.y ?? 0, drop?.paths ?? []));
  endFileDrop = end;
  return () => {
    if (endFileDrop !== end) return;
    offFileDrop();
  };
}

/** Removes the file drop receiver, if any. */
export function offFileDrop() {
  endFileDrop?.();
  endFileDrop = null;
}

/**
 * Puts text on the system clipboard. The asynchronous clipboard API needs a secure
 * context and, in some web views, a user gesture; the copy command on a hidden text area
 * covers the rest.
 */
export async function setClipboardText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return;
  } catch {
    // fall through to the copy command
  }
  const area = document.createElement("textarea");
  area.value = text;
  area.setAttribute("readonly", "");
  area.style.cssText = "position:fixed;top:0;left:0;width:1px;height:1px;opacity:0";
  document.body.appendChild(area);
  const focused = document.activeElement;
  try {
    area.focus();
    area.select();
    if (!document.execCommand("copy")) throw new Error("tidak bisa menyalin ke papan klip");
  } finally {
    area.remove();
    focused?.focus?.();
  }
}
