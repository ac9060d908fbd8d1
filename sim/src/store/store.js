import { createBehaviours } from "../control/behaviours.js";
import { createSeed } from "../seed/index.js";
import { seedInbox } from "../seed/inbox.js";
import { createSessionStore } from "./sessions.js";

// Everything the simulator remembers between requests. `reset` brings it back
// to how it started.
export function createStore(initialConfig) {
  const config = { ...initialConfig };
  const store = {
    config,
    db: createSeed(),
    inbox: seedInbox(),
    sessions: createSessionStore(config),
    behaviours: createBehaviours(config),
    reset() {
      Object.assign(config, initialConfig);
      store.db = createSeed();
      store.inbox = seedInbox();
      store.sessions.clear();
      store.behaviours.clear();
    },
  };
  return store;
}
