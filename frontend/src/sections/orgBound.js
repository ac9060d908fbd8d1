// A form belongs to the organisation it was opened in. Before the organisation picker changes
// it, the form asks (when it holds input) and may keep the user where they are; once the
// organisation has changed anyway, the form closes, asking first when it holds input. Kept
// open, it refuses to save: its input would otherwise land in the other organisation.
import { nextTick, onBeforeUnmount, watch } from "vue";
import { addLeaveGuard } from "../stores/leaveGuard.js";
import { orgStore } from "../stores/org.js";
import { toast } from "../stores/toast.js";

export const ORG_CHANGED_TEXT =
  "Organisasi sudah berganti. Isian ini milik organisasi sebelumnya, jadi tidak disimpan.";

const same = (a, b) => String(a) === String(b);

/**
 * For a form's setup. `open` tells whether the form is showing (a dialog kept mounted while
 * closed); `mayDiscard` resolves to true when its input may go (asking when it holds any);
 * `close` closes it. Answers `maySave()`, false (with a toast) once the organisation is no
 * longer the form's.
 */
export function useOrgBound({ open = () => true, mayDiscard, close }) {
  let org = open() ? orgStore.id : null;
  // The user already agreed to lose the input, in the picker's question.
  let agreed = false;

  watch(open, (shown) => {
    org = shown ? orgStore.id : null;
    agreed = false;
  });

  let alive = true;
  const removeGuard = addLeaveGuard(async () => {
    if (org === null) return true;
    agreed = await mayDiscard();
    return agreed;
  });
  onBeforeUnmount(() => {
    alive = false;
    removeGuard();
  });

  watch(
    () => orgStore.id,
    async (id) => {
      const wasAgreed = agreed;
      agreed = false;
      if (org === null || same(id, org)) return;
      const bound = org;
      // A screen that drops its form on the change already did: nothing left to ask about.
      await nextTick();
      if (!alive || org === null) return;
      const go = wasAgreed || (await mayDiscard());
      // Still open, still for the former organisation: it goes.
      if (go && same(org, bound) && !same(orgStore.id, bound)) close();
    },
  );

  return {
    maySave() {
      if (org === null || same(orgStore.id, org)) return true;
      toast.error(ORG_CHANGED_TEXT);
      return false;
    },
  };
}
