// Actions on the open chat (status, pin, assignment, labels, hand-over, resync). One runs
// at a time; each hands the chat the service returns to `update`, a failure goes to the
// thread's error line.
import { ref } from "vue";
import { host } from "../../host.js";
import { requestHistory } from "../../api/inbox.js";
import { toast } from "../../stores/toast.js";

export const RESYNC_RELOAD_MS = 8000;

export function useChatActions({ deviceJid, chatJid, chat, thread, update }) {
  const busy = ref(false);
  const resyncing = ref(false);
  let resyncTimer = null;

  /** Runs one action; `send` makes the host call for this chat. */
  async function run(send) {
    if (busy.value) return false;
    busy.value = true;
    try {
      const changed = await send(deviceJid, chatJid);
      if (changed) update(changed);
      return true;
    } catch (err) {
      thread.fail(err);
      return false;
    } finally {
      busy.value = false;
    }
  }

  const toggleStatus = () =>
    run((d, c) => host.SetStatus(d, c, chat().status === "resolved" ? "open" : "resolved"));
  const togglePin = () => run((d, c) => host.SetPinned(d, c, !chat().pinned_at));
  const assign = (userId) => run((d, c) => host.Assign(d, c, userId ?? ""));
  const setLabels = (names) => run((d, c) => host.SetLabels(d, c, names));
  const transfer = (action, to = "", reason = "") =>
    run((d, c) => host.Transfer(d, c, action, to, reason));

  async function resync() {
    if (resyncing.value) return;
    resyncing.value = true;
    try {
      await requestHistory(deviceJid, chatJid);
      toast.ok("Diminta ke HP. Pesan yang terlewat akan muncul dalam beberapa detik.");
      resyncTimer = setTimeout(() => {
        resyncTimer = null;
        resyncing.value = false;
        thread.loadNewest();
      }, RESYNC_RELOAD_MS);
    } catch (err) {
      toast.error(err);
      resyncing.value = false;
    }
  }

  function stop() {
    if (resyncTimer !== null) clearTimeout(resyncTimer);
    resyncTimer = null;
  }

  return { busy, resyncing, toggleStatus, togglePin, assign, setLabels, transfer, resync, stop };
}
