import { seedConnections } from "./connections.js";
import { seedDevices } from "./devices.js";
import { seedOrgs } from "./orgs.js";
import { seedStories } from "./stories.js";
import { seedUsers } from "./users.js";

// A fresh copy of the demo data; every reset starts from one.
export function createSeed() {
  return {
    users: seedUsers(),
    orgs: seedOrgs(),
    devices: seedDevices(),
    connections: seedConnections(),
    stories: seedStories(),
  };
}
