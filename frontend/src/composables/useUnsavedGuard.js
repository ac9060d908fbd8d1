// The one guard of a screen holding typed input. It asks before anything throws the input
// away: its own close (a dialog's Batal, ✕, Escape or backdrop), and the organisation picker
// (registered with the leave guards, so the picker asks before the organisation changes).
// Should the organisation change anyway, the form closes, asking first when it holds input;
// kept open, it refuses to save: its input would otherwise land in the other organisation.
import { nextTick, onBeforeUnmount, watch } from "vue";
import { askConfirm } from "../stores/confirm.js";
import { addLeaveGuard } from "../stores/leaveGuard.js";
import { orgStore } from "../stores/org.js";
import { toast } from "../stores/toast.js";

export const ORG_CHANGED_TEXT =
  "Organisasi sudah berganti. Isian ini milik organisasi sebelumnya, jadi tidak disimpan.";

/** The question most forms ask. */
export const UNSAVED_QUESTION = Object.freeze({
  title: "Belum disimpan",
  body: "Ada perubahan yang belum disimpan. Tetap keluar?",
  ok: "Keluar",
  danger: true,
});

/**
 * @typedef {object} Question
 * @property {string} title
 * @property {string} [body]
 * @property {string} [ok]
 * @property {boolean} [danger]
 *
 * @typedef {object} UnsavedGuardOptions
 * @property {() => boolean} [open] whether the form is showing (a dialog kept mounted while closed)
 * @property {() => boolean} dirty whether the form holds input that leaving would lose
 * @property {Question} [question] what to ask (UNSAVED_QUESTION unless given)
 * @property {Question} [orgQuestion] what the organisation picker asks, before the change (`question` unless given)
 * @property {Question} [orgChangedQuestion] what to ask once the organisation has changed without the picker (`orgQuestion` unless given)
 * @property {() => void} [close] closes the form (after a change of organisation, or `requestClose`)
 * @property {boolean} [number] the input belongs to the current number too: asked before the number changes
 *
 * @typedef {object} UnsavedGuard
 * @property {(question?: Question) => Promise<boolean>} mayDiscard true when the input may go (asks when there is any)
 * @property {() => Promise<void>} requestClose closes the form once the input may go
 * @property {() => boolean} maySave false (with a toast) once the organisation is no longer the form's
 */

const same = (a, b) => String(a) === String(b);

/**
 * For a form's setup.
 * @param {UnsavedGuardOptions} options
 * @returns {UnsavedGuard}
 */
export function useUnsavedGuard({
  open = () => true,
  dirty,
  question = UNSAVED_QUESTION,
  orgQuestion = question,
  orgChangedQuestion = orgQuestion,
  close = () => {},
  number = false,
}) {
  async function mayDiscard(asked = question) {
    if (!dirty()) return true;
    return askConfirm(asked);
  }

  let org = open() ? orgStore.id : null;
  // The user already agreed to lose the input, in the picker's question.
  let agreed = false;

  watch(open, (shown) => {
    org = shown ? orgStore.id : null;
    agreed = false;
  });

  let alive = true;
  const removeGuard = addLeaveGuard(
    async () => {
      if (org === null) return true;
      agreed = await mayDiscard(orgQuestion);
      return agreed;
    },
    { number },
  );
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
      const go = wasAgreed || (await mayDiscard(orgChangedQuestion));
      // Still open, still for the former organisation: it goes.
      if (go && same(org, bound) && !same(orgStore.id, bound)) close();
    },
  );

  return {
    mayDiscard,
    // An untouched form closes at once, in the same turn as the press that closed it.
    requestClose() {
      if (!dirty()) {
        close();
        return Promise.resolve();
      }
      return mayDiscard().then((yes) => {
        if (yes) close();
      });
    },
    maySave() {
      if (org === null || same(orgStore.id, org)) return true;
      toast.error(ORG_CHANGED_TEXT);
      return false;
    },
  };
}

/**
 * Whether a form's input differs from where it began: `track()` notes the start (call it
 * whenever the form is filled afresh), `changed()` compares the current input with it.
 * @param {() => unknown} input the form's input, as JSON-able data
 */
export function inputSnapshot(input) {
  let start = JSON.stringify(input());
  return {
    track() {
      start = JSON.stringify(input());
    },
    changed: () => JSON.stringify(input()) !== start,
  };
}
