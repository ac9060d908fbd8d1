import { createDemoScenario } from "./feeds-demo.js";
import { FEEDS, feedSockets } from "./feeds-sockets.js";

// The live feeds with the demo scenario on top: the feed routes and the control
// API use this; modules that only publish frames use feeds-sockets.js.
export { FEEDS };

const DEMO_ENV = "PELASO_SIM_DEMO";

// The hub belonging to `store` (one per simulator), with its demo, made on first use.
export function feedHub(store) {
  const hub = feedSockets(store);
  if (!hub.demo) {
    const demo = createDemoScenario({
      store,
      listening: () => hub.counts().chat > 0,
      enabled: process.env[DEMO_ENV] === "1",
    });
    hub.watch("listeners", () => demo.listenersChanged());
    hub.watch("reset", () => demo.reset());
    hub.demo = demo;
  }
  return hub;
}
