// The composer's @-mention state: the query at the caret, the group's participants (loaded
// once per pane, on the first query), the matches and the participants picked so far.
import { computed, ref, watch } from "vue";
import { participants as fetchParticipants } from "../../api/inbox.js";
import { insertMention, matchParticipants, mentionQuery } from "./mentions.js";

/**
 * draft, caret: refs of the composer. active: whether mentions apply now (a group chat in
 * reply mode).
 */
export function useMentions({ thread, draft, caret, active }) {
  // null: not loaded; "loading"; or the list of { jid, name, phone }.
  const participants = ref(null);
  const index = ref(0);
  const hidden = ref(false);
  const picked = [];

  const query = computed(() => (active.value ? mentionQuery(draft.value, caret.value) : null));
  const loading = computed(() => query.value !== null && participants.value === "loading");
  const matches = computed(() =>
    query.value !== null && Array.isArray(participants.value)
      ? matchParticipants(participants.value, query.value)
      : [],
  );
  const shown = computed(
    () => query.value !== null && !hidden.value && (loading.value || matches.value.length > 0),
  );

  watch(
    () => matches.value.map((p) => p.jid).join("\n"),
    () => (index.value = 0),
  );
  watch(query, (q) => {
    index.value = 0;
    if (q !== null && participants.value === null) load();
  });

  async function load() {
    participants.value = "loading";
    try {
      participants.value = await fetchParticipants(thread.deviceJid, thread.chatJid);
    } catch (err) {
      // Forgotten, so the next query tries again.
      participants.value = null;
      thread.fail(err);
    }
  }

  /** Puts the participant into the draft; returns the caret position after it, or −1. */
  function take(i) {
    const participant = matches.value[i];
    if (!participant) return -1;
    const at = caret.value >= 0 ? caret.value : draft.value.length;
    const next = insertMention(draft.value, at, participant.name);
    draft.value = next.text;
    if (!picked.some((p) => p.jid === participant.jid)) picked.push(participant);
    caret.value = -1;
    return next.caret;
  }

  return { picked, index, hidden, loading, matches, shown, take };
}
