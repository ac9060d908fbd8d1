import { createRouter } from "../http/router.js";
import { apiKeyRoutes } from "./api-keys.js";
import { authRoutes } from "./auth.js";
import { deviceRoutes } from "./devices.js";
import { echoRoutes } from "./echo.js";
import { feedRoutes } from "./feeds.js";
import { inboundHookRoutes } from "./inbound-hooks.js";
import { inboxRoutes } from "./inbox.js";
import { mediaRoutes } from "./media.js";
import { meRoutes } from "./me.js";
import { orgRoutes } from "./orgs.js";
import { pairingRoutes } from "./pairing.js";
import { relayRoutes } from "./relay.js";
import { releaseRoutes } from "./releases.js";
import { shellRoutes } from "./shell.js";
import { storyRoutes } from "./stories.js";

// Each area registers its HTTP routes on `http` and its WebSocket endpoints on
// `ws` (matched as GET).
const AREAS = [
  authRoutes,
  meRoutes,
  orgRoutes,
  deviceRoutes,
  echoRoutes,
  feedRoutes,
  inboxRoutes,
  releaseRoutes,
  mediaRoutes,
  relayRoutes,
  shellRoutes,
  pairingRoutes,
  apiKeyRoutes,
  inboundHookRoutes,
  storyRoutes,
];

export function createApiRouter() {
  const apiRouter = createRouter();
  const wsRouter = createRouter();
  for (const area of AREAS) area({ http: apiRouter, ws: wsRouter });
  return { apiRouter, wsRouter };
}
