import { createServer } from "node:http";
import { WebSocketServer } from "ws";
import { HOST, resolveConfig } from "./config.js";
import { createControlRouter } from "./control/routes.js";
import { createApp } from "./http/app.js";
import { createUpgradeHandler } from "./http/upgrade.js";
import { stopClock } from "./routes/inbox-clock.js";
import { restartInbox } from "./routes/inbox-due.js";
import { createApiRouter } from "./routes/index.js";
import { createStore } from "./store/store.js";

// Starts the simulator on 127.0.0.1. `port` 0 picks a free port.
// Resolves to {url, port, store, close()}.
export async function startSim(options = {}) {
  const config = resolveConfig(options);
  const store = createStore(config);
  restartInbox(store);
  const { apiRouter, wsRouter } = createApiRouter();
  const wss = new WebSocketServer({ noServer: true });
  const server = createServer(
    createApp({ store, apiRouter, controlRouter: createControlRouter() }),
  );
  server.on("upgrade", createUpgradeHandler({ store, wsRouter, wss }));

  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(config.port, HOST, () => {
      server.off("error", reject);
      resolve();
    });
  });

  const { port } = server.address();
  let closing;
  return {
    url: `http://${HOST}:${port}`,
    port,
    store,
    close() {
      closing ??= new Promise((resolve) => {
        store.behaviours.releaseAll();
        stopClock(store);
        for (const client of wss.clients) client.terminate();
        server.close(() => resolve());
        server.closeAllConnections();
      });
      return closing;
    },
  };
}
