import { seedDevices } from "./devices.js";
import { seedNotifications } from "./notifications.js";
import { seedOrgs } from "./orgs.js";
import { seedTeamChat } from "./team-chat.js";
import { seedUsers } from "./users.js";

// A fresh copy of the demo data; every reset starts from one.
export function createSeed() {
  return {
    users: seedUsers(),
    orgs: seedOrgs(),
    devices: seedDevices(),
    teamChat: seedTeamChat(),
    notifications: seedNotifications(),
  };
}
