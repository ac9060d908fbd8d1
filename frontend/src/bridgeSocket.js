// Browser transport: the page served by the host over loopback HTTP (development and the
// end-to-end tests) talks to the host through one WebSocket. The page was opened at an address
// holding the host's per-run secret (?k=...) and keeps it there: the socket's address carries it
// too, and the browser sends the page's address (with it) along with the page's own requests for
// pictures and files. The secret is never a cookie, which every other server on 127.0.0.1 would
// receive.
//
// Messages are JSON text:
//   page -> host  {id, method, args}      a call
//                 {ready: true}           once per connection, after it opened
//   host -> page  {id, ok: true, value}   a call's result
//                 {id, ok: false, error}  a call's error text
//                 {event, payload?}       an event (no payload key for events without one)

/** The rejection text of a call that the host can no longer answer, or never could. */
export const NO_HOST = "host tidak tersedia";

export const RECONNECT_FIRST_MS = 500;
export const RECONNECT_MAX_MS = 5000;

export const SECRET_PARAM = "k";

/** The bridge socket's address on the host that served the page, with the page's secret. */
export function socketUrl(location) {
  const scheme = location.protocol === "https:" ? "wss:" : "ws:";
  const secret = new URLSearchParams(location.search).get(SECRET_PARAM);
  const query = secret === null ? "" : `?${SECRET_PARAM}=${encodeURIComponent(secret)}`;
  return `${scheme}//${location.host}/__bridge${query}`;
}

/**
 * Opens the socket at once and keeps it open: when it closes, every unanswered call
 * rejects with NO_HOST and a new socket is tried after a back-off that starts at
 * RECONNECT_FIRST_MS, doubles up to RECONNECT_MAX_MS and starts over once a socket opened.
 * `dispatch(name, payload)` receives the host's events in arrival order.
 */
export function createSocketTransport(url, dispatch) {
  let socket = null;
  let open = false;
  let nextId = 1;
  let retryDelay = RECONNECT_FIRST_MS;
  // id -> { resolve, reject, text }; `text` is kept until the call went out.
  const calls = new Map();

  function sendNow(id, entry) {
    try {
      socket.send(entry.text);
      entry.text = null;
    } catch {
      calls.delete(id);
      entry.reject(new Error(NO_HOST));
    }
  }

  function onOpen() {
    open = true;
    retryDelay = RECONNECT_FIRST_MS;
    socket.send(JSON.stringify({ ready: true }));
    for (const [id, entry] of calls) if (entry.text !== null) sendNow(id, entry);
  }

  function onMessage(event) {
    let message;
    try {
      message = JSON.parse(event.data);
    } catch {
      console.error("bridge: unreadable message from the host", event.data);
      return;
    }
    if (typeof message?.event === "string") {
      if ("payload" in message) dispatch(message.event, message.payload);
      else dispatch(message.event);
      return;
    }
    const entry = calls.get(message?.id);
    if (!entry) return;
    calls.delete(message.id);
    if (message.ok) entry.resolve(message.value ?? null);
    else entry.reject(new Error(String(message.error ?? "")));
  }

  function lostConnection() {
    open = false;
    socket = null;
    // Nothing answers these any more, whether they went out or were still waiting.
    const lost = [...calls.values()];
    calls.clear();
    for (const entry of lost) entry.reject(new Error(NO_HOST));
    setTimeout(connect, retryDelay);
    retryDelay = Math.min(retryDelay * 2, RECONNECT_MAX_MS);
  }

  function connect() {
    try {
      socket = new WebSocket(url);
    } catch (err) {
      console.error("bridge: cannot open the host socket", err);
      lostConnection();
      return;
    }
    socket.addEventListener("open", onOpen);
    socket.addEventListener("message", onMessage);
    socket.addEventListener("close", lostConnection);
  }

  connect();

  return {
    name: "browser",
    call(method, args) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        const entry = { resolve, reject, text: JSON.stringify({ id, method, args }) };
        calls.set(id, entry);
        if (open) sendNow(id, entry);
      });
    },
  };
}
