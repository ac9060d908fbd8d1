// Path rules set through the control API. A path ending in "*" matches every
// path that starts with the part before it; a rule without a method matches
// every method. A rule with `times` applies to that many requests and then goes.
export function createRuleSet() {
  const rules = new Map();
  const keyOf = (rule) => `${rule.method ?? "*"} ${rule.path}`;

  function matches(rule, method, path) {
    if (rule.method && rule.method !== method) return false;
    if (rule.path.endsWith("*")) return path.startsWith(rule.path.slice(0, -1));
    return rule.path === path;
  }

  return {
    set(rule) {
      const key = keyOf(rule);
      rules.delete(key); // the newest rule is tried first
      rules.set(key, rule);
    },

    take(method, path) {
      const rule = [...rules.values()].reverse().find((r) => matches(r, method, path));
      if (!rule) return null;
      if (rule.times !== undefined) {
        rule.times -= 1;
        if (rule.times <= 0) rules.delete(keyOf(rule));
      }
      return rule;
    },

    clear(path) {
      for (const [key, rule] of rules)
        if (path === undefined || rule.path === path) rules.delete(key);
    },

    list() {
      return [...rules.values()].map((r) => ({ ...r }));
    },
  };
}
