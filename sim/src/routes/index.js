import { createRouter } from "../http/router.js";
import { aiRoutes } from "./ai.js";
import { apiKeyRoutes } from "./api-keys.js";
import { authRoutes } from "./auth.js";
import { automationRoutes } from "./automation.js";
import { campaignRoutes } from "./campaigns.js";
import { contactRoutes } from "./contacts.js";
import { deviceRoutes } from "./devices.js";
import { echoRoutes } from "./echo.js";
import { feedRoutes } from "./feeds.js";
import { inboundHookRoutes } from "./inbound-hooks.js";
import { inboxRoutes } from "./inbox.js";
import { mediaRoutes } from "./media.js";
import { notificationRoutes } from "./notifications.js";
import { meRoutes } from "./me.js";
import { orgRoutes } from "./orgs.js";
import { pairingRoutes } from "./pairing.js";
import { relayRoutes } from "./relay.js";
import { releaseRoutes } from "./releases.js";
import { reportRoutes } from "./reports.js";
import { shellRoutes } from "./shell.js";
import { contactStoryRoutes } from "./contact-stories.js";
import { storyRoutes } from "./stories.js";
import { teamChatRoutes } from "./team-chat.js";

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
  automationRoutes,
  campaignRoutes,
  storyRoutes,
  aiRoutes,
  reportRoutes,
  pairingRoutes,
  apiKeyRoutes,
  inboundHookRoutes,
  contactStoryRoutes,
  contactRoutes,
  teamChatRoutes,
  notificationRoutes,
];

export function createApiRouter() {
  const apiRouter = createRouter();
  const wsRouter = createRouter();
  for (const area of AREAS) area({ http: apiRouter, ws: wsRouter });
  return { apiRouter, wsRouter };
}
