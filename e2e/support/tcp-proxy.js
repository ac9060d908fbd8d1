// A TCP proxy of the tests' own in front of the simulator, on the port the host was built to
// reach: `cut()` makes the service really unreachable (the port stops listening, so new
// connections are refused, and every open one, the chat feed's too, is closed), `restore()`
// listens again. Nothing else about the traffic changes.
import net from "node:net";

const HOST = "127.0.0.1";

export class TcpProxy {
  constructor(port, target) {
    this.port = port;
    this.target = target;
    this.sockets = new Set();
    this.server = null;
  }

  track(socket) {
    this.sockets.add(socket);
    socket.on("close", () => this.sockets.delete(socket));
    socket.on("error", () => socket.destroy());
  }

  /** Listens on the port again; resolves once it does. */
  restore() {
    if (this.server) return Promise.resolve();
    const server = net.createServer((client) => {
      const upstream = net.connect(this.target.port, this.target.host);
      this.track(client);
      this.track(upstream);
      client.on("close", () => upstream.destroy());
      upstream.on("close", () => client.destroy());
      client.pipe(upstream);
      upstream.pipe(client);
    });
    this.server = server;
    return new Promise((resolve, reject) => {
      server.once("error", reject);
      server.listen(this.port, HOST, () => {
        server.off("error", reject);
        resolve();
      });
    });
  }

  /** Stops listening and closes every connection through the proxy; resolves when closed. */
  cut() {
    const server = this.server;
    this.server = null;
    for (const socket of this.sockets) socket.destroy();
    if (!server) return Promise.resolve();
    return new Promise((resolve) => server.close(() => resolve()));
  }

  stop() {
    return this.cut();
  }
}

/** A listening proxy from `port` (loopback) to `target` ({host, port}). */
export async function startTcpProxy(port, target) {
  const proxy = new TcpProxy(port, target);
  await proxy.restore();
  return proxy;
}
