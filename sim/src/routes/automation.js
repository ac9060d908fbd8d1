import { autoReplyRoutes } from "./automation-replies.js";
import { flowMediaRoutes } from "./automation-media.js";
import { flowRoutes } from "./automation-flows.js";

// Automation: auto-reply rules, chatbot flows with their simulator and statistics, flow files.
export function automationRoutes(area) {
  for (const routes of [autoReplyRoutes, flowRoutes, flowMediaRoutes]) routes(area);
}
