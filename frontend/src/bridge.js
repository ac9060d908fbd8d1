// The page's only way out of its window: calls to the host's App methods, the host's
// named events, and the page-runtime helpers. Screens import from here and never touch
// the transport underneath.
//
// Desktop transport: the window registers a script message handler "pelaso" with reply
// support, so postMessage({method, args}) returns a promise that settles with the method's
// result or its error text. The host pushes events by evaluating
// window.__pelasoHost.dispatch(name, payload) and holds them back until the page has
// posted {ready: true}.

export const NO_HOST = "host tidak tersedia";

// A transport is { name, send(message) -> Promise }. Only the desktop one exists so far;
// the browser transport (WebSocket to the host) goes in pickTransport beside it.
function desktopTransport(handler) {
  return {
    name: "desktop",
    send: (message) => handler.postMessage(message),
  };
}

function missingTransport() {
  return {
    name: "browser",
    send: () => Promise.reject(new Error(NO_HOST)),
  };
}

function pickTransport() {
  const handler = window.webkit?.messageHandlers?.pelaso;
  return handler ? desktopTransport(handler) : missingTransport();
}

const transport = pickTransport();

// WebKit rejects with a string or an Error depending on how the reply was made; callers
// always get an Error whose message is the host's text.
function toError(reason) {
  if (reason instanceof Error) return reason;
  if (typeof reason?.message === "string") return new Error(reason.message);
  return new Error(String(reason));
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
    return await transport.send({ method, args: plainArgs });
  } catch (reason) {
    throw toError(reason);
  }
}

/** Which transport the page found: "desktop" or "browser". */
export function transportName() {
  return transport.name;
}

/** The operating system the page runs on; "linux" is the only value screens test. */
export async function platform() {
  return { platform: transport.name === "desktop" ? "linux" : "" };
}

// Event name -> list of registrations. A registration is its own object so that the same
// function subscribed twice is two subscriptions, each removed by its own unsubscribe.
const listeners = new Map();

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

// Called by the host, once per event, in the order the events happen. Listeners added or
// removed by a handler take effect from the next event on.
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

window.__pelasoHost = { dispatch };

// Only now can the host deliver events; what it queued before arrives right after this.
try {
  Promise.resolve(transport.send({ ready: true })).catch(() => {});
} catch {
  // The host will simply keep its queue; nothing on the page depends on this reply.
}
