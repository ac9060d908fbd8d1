// The composer's scheduled texts: the chat's pending list, the form's time and submitting.
import { computed, ref } from "vue";
import { host } from "../../host.js";
import {
  SCHEDULE_DEFAULT_MS,
  localInputValue,
  pendingScheduled,
  scheduleBounds,
  toUtcIso,
  withScheduled,
} from "./schedule.js";
import { newestOnly } from "../../composables/useOrgResource.js";

export function useScheduled({ thread, draft, attachments, sending }) {
  const openedAt = Date.now();
  const list = ref([]);
  const open = ref(false);
  const at = ref("");
  const bounds = scheduleBounds(openedAt);
  const disabled = computed(
    () => sending.value || draft.value.trim() === "" || attachments.value.length > 0,
  );
  const reloads = newestOnly();

  async function reload() {
    const still = reloads.begin();
    try {
      const answer = await host.Scheduled(thread.deviceJid, thread.chatJid);
      if (still()) list.value = pendingScheduled(answer);
    } catch {
      // The list stays as it was.
    }
  }

  function toggle() {
    open.value = !open.value;
    if (open.value && at.value === "") at.value = localInputValue(Date.now() + SCHEDULE_DEFAULT_MS);
  }

  async function submit() {
    const sendAt = toUtcIso(at.value);
    if (disabled.value || sendAt === "") return;
    const body = draft.value.trim();
    sending.value = true;
    try {
      const entry = await host.Schedule(thread.deviceJid, thread.chatJid, body, sendAt);
      if (entry) list.value = withScheduled(list.value, entry);
      // Typing done while the service answered stays.
      if (draft.value.trim() === body) draft.value = "";
      open.value = false;
    } catch (err) {
      thread.fail(err);
    } finally {
      sending.value = false;
    }
  }

  async function cancel(entry) {
    try {
      await host.CancelScheduled(entry.id);
      list.value = list.value.filter((s) => s.id !== entry.id);
    } catch (err) {
      thread.fail(err);
    }
  }

  return { list, open, at, bounds, disabled, reload, toggle, submit, cancel };
}
