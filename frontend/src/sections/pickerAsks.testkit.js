// For page tests of screens holding input: the organisation picker's question, declined and
// then accepted, with the answer the picker gets each time.
import { expect } from "vitest";
import { flushPromises } from "@vue/test-utils";

/** Asks the leave guards twice (declined, then accepted); the modules are the test's own. */
export async function expectPickerAsks(core) {
  const { mayLeave } = await import("../stores/leaveGuard.js");
  for (const answer of [false, true]) {
    const leaving = mayLeave();
    await flushPromises();
    expect(core.confirmStore.open).toBe(true);
    core.closeConfirm(answer);
    expect(await leaving).toBe(answer);
  }
}

/** Whether the leave guards let the organisation go without asking. */
export async function pickerLetsGo() {
  const { mayLeave } = await import("../stores/leaveGuard.js");
  return mayLeave();
}
