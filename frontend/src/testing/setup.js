// Tests never reach a real host. Modules that load the bridge under happy-dom's http://
// address pick the browser transport; this socket never opens, so such tests stay silent
// until they install a fake host of their own.
class InertSocket {
  constructor(url) {
    this.url = url;
  }
  addEventListener() {}
  send() {}
  close() {}
}

globalThis.WebSocket = InertSocket;
