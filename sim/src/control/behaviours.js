import { createRequestLog } from "./request-log.js";
import { createRuleSet } from "./rules.js";
import { createWaits } from "./waits.js";

// What tests have asked the simulator to do differently, plus what it saw.
export function createBehaviours(config) {
  const forced = createRuleSet();
  const delays = createRuleSet();
  const waits = createWaits();
  const requests = createRequestLog(() => config.logLimit);
  let refresh = null;

  return {
    forced,
    delays,
    requests,

    // Holds a request for the delay rule's time; clearing the rule releases it.
    async delay(method, path) {
      const rule = delays.take(method, path);
      if (rule) await waits.wait(rule.ms, rule.path);
    },

    clearDelays(path) {
      delays.clear(path);
      waits.release(path);
    },

    setRefresh(rule) {
      refresh = rule;
    },

    // The refresh behaviour for this refresh request, or null for the normal one.
    takeRefresh() {
      const rule = refresh;
      if (!rule) return null;
      if (rule.times !== undefined) {
        rule.times -= 1;
        if (rule.times <= 0) refresh = null;
      }
      return rule;
    },

    refreshRule() {
      return refresh && { ...refresh };
    },

    clear() {
      forced.clear();
      delays.clear();
      waits.release();
      requests.clear();
      refresh = null;
    },

    releaseAll() {
      waits.release();
    },
  };
}
