import { seedAutomation } from "./automation.js";
import { seedAi } from "./ai.js";
import { seedCampaigns } from "./campaigns.js";
import { seedDevices } from "./devices.js";
import { seedNotifications } from "./notifications.js";
import { seedOrgs } from "./orgs.js";
import { seedReports } from "./reports.js";
import { seedConnections } from "./connections.js";
import { seedStories } from "./contact-stories.js";
import { seedTeamChat } from "./team-chat.js";
import { seedUsers } from "./users.js";

// A fresh copy of the demo data; every reset starts from one.
export function createSeed() {
  return {
    users: seedUsers(),
    orgs: seedOrgs(),
    devices: seedDevices(),
    automation: seedAutomation(),
    campaigns: seedCampaigns(),
    ai: seedAi(),
    reports: seedReports(),
    connections: seedConnections(),
    stories: seedStories(),
    teamChat: seedTeamChat(),
    notifications: seedNotifications(),
  };
}
