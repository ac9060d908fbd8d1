// Talking to the browser-mode bridge from inside a page, with a socket of the test's own.

/** The bridge socket's address, with this run's secret unless told otherwise. */
export function bridgeUrl(host, { secret = host.secret } = {}) {
  const query = secret === null ? "" : `?k=${encodeURIComponent(secret)}`;
  return `ws://127.0.0.1:${host.port}/__bridge${query}`;
}

/**
 * Runs in the page (page.evaluate(exchange, [url, messages])): sends every message on one socket
 * to the bridge and collects the answers by id; "refused" when the socket never opens.
 */
export function exchange([url, messages]) {
  return new Promise((resolve) => {
    const answers = {};
    const socket = new WebSocket(url);
    let opened = false;
    socket.onopen = () => {
      opened = true;
      for (const message of messages) socket.send(JSON.stringify(message));
      if (messages.length === 0) socket.close();
    };
    socket.onmessage = (event) => {
      const answer = JSON.parse(event.data);
      answers[answer.id] = answer;
      if (Object.keys(answers).length === messages.length) socket.close();
    };
    socket.onclose = () => resolve(opened ? answers : "refused");
  });
}
