import { inboxActionRoutes } from "./inbox-actions.js";
import { inboxChatRoutes } from "./inbox-chats.js";
import { inboxMessageRoutes } from "./inbox-messages.js";
import { inboxNoteRoutes } from "./inbox-notes.js";
import { inboxOrgRoutes } from "./inbox-org.js";

// The shared inbox: chats, messages, notes, scheduled messages, chat actions,
// labels, quick replies, customer-service settings, contacts and phone books.
export function inboxRoutes(area) {
  for (const routes of [
    inboxChatRoutes,
    inboxActionRoutes,
    inboxMessageRoutes,
    inboxNoteRoutes,
    inboxOrgRoutes,
  ]) {
    routes(area);
  }
}
