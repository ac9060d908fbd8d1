// Screens holding unsaved input register a guard; before the organisation changes the shell
// asks every guard, and the change goes ahead only when all of them agree.
const guards = new Set();

/** Adds a guard (a function resolving to true when leaving is fine); returns its remover. */
export function addLeaveGuard(guard) {
  guards.add(guard);
  return () => guards.delete(guard);
}

/** Whether every guard lets the user leave; asks them one after another. */
export async function mayLeave() {
  for (const guard of [...guards]) {
    if (!(await guard())) return false;
  }
  return true;
}
