// Screens holding unsaved input register a guard; before the organisation changes the shell
// asks every guard, and the change goes ahead only when all of them agree. Before the number
// changes it asks only the guards whose input belongs to the number (the open chat's).
const guards = new Map();

/**
 * Adds a guard (a function resolving to true when leaving is fine); returns its remover.
 * @param {() => Promise<boolean> | boolean} guard
 * @param {{ number?: boolean }} [options] `number`: asked before the number changes too
 */
export function addLeaveGuard(guard, { number = false } = {}) {
  guards.set(guard, { number });
  return () => guards.delete(guard);
}

/**
 * Whether every guard concerned lets the user leave; asks them one after another.
 * @param {"org" | "number"} [change] what is about to change
 */
export async function mayLeave(change = "org") {
  for (const [guard, { number }] of [...guards]) {
    if (change === "number" && !number) continue;
    if (!(await guard())) return false;
  }
  return true;
}
