// A stand-in for the desktop host: a script message handler whose methods are plain
// functions. A handler's return value resolves the call; what it throws rejects it with
// the text, the way WebKit hands the host's error message to the page.
import { vi } from "vitest";

export function installFakeHost(handlers = {}) {
  const calls = [];
  const postMessage = vi.fn(async (message) => {
    if (message.ready) return null;
    calls.push(message);
    const handler = handlers[message.method];
    if (!handler) throw `metode tidak dikenal: ${message.method}`;
    try {
      return await handler(...message.args);
    } catch (err) {
      throw err instanceof Error ? err.message : String(err);
    }
  });
  delete window.__pelasoHost;
  window.webkit = { messageHandlers: { pelaso: { postMessage } } };
  vi.resetModules();
  return {
    handlers,
    calls,
    postMessage,
    /** The methods called so far, in order. */
    methodsCalled: () => calls.map((c) => c.method),
    /** Sends an event the way the desktop host does. */
    emit: (name, ...payload) => window.__pelasoHost.dispatch(name, ...payload),
  };
}

export function removeFakeHost() {
  delete window.webkit;
  delete window.__pelasoHost;
}
