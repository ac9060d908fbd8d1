// Requests with exactly the headers a test chooses (Host, Origin, Cookie), which fetch does not
// allow; a WebSocket handshake reports its status without going further.
import { randomBytes } from "node:crypto";
import http from "node:http";

export function rawRequest(port, path, headers, { upgrade = false } = {}) {
  const all = { ...headers };
  if (upgrade) {
    Object.assign(all, {
      Connection: "Upgrade",
      Upgrade: "websocket",
      "Sec-WebSocket-Version": "13",
      "Sec-WebSocket-Key": randomBytes(16).toString("base64"),
    });
  }
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, path, headers: all, agent: false });
    req.once("upgrade", (res, socket) => {
      socket.destroy();
      resolve({ status: res.statusCode, headers: res.headers });
    });
    req.once("response", (res) => {
      res.resume();
      res.once("end", () => resolve({ status: res.statusCode, headers: res.headers }));
    });
    req.once("error", reject);
    req.end();
  });
}
