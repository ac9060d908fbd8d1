// One open chat's thread: the held messages and notes, loading (newest page, around a
// message, older pages), merging live news, stars, note deletion and the error line.
// The pane creates it and hands it to the composer, which puts its own sends into it.
import { reactive } from "vue";
import { host } from "../../host.js";
import { chatKey } from "../composer/drafts.js";
import { heldNotes, heldOwn, isRetried } from "../composer/outbox.js";
import { orgStore } from "../../stores/org.js";
import { errorText } from "../../format/errorText.js";
import { createMediaRefresh } from "./mediaRefresh.js";
import {
  applyReceipt,
  copyMissingMedia,
  isFullPage,
  needsMediaRefresh,
  olderCursor,
  oldestFirst,
  upsertMessage,
  withHeldMessages,
  withLocalMessages,
} from "./messages.js";
import { HIGHLIGHT_MS, createFadingMark } from "./timers.js";
import { insertNote, mergeNotes } from "./timeline.js";
import { newestOnly } from "../../composables/useOrgResource.js";

/**
 * scroller: see scroller.js. onOwnMessage: called for each own message that arrives (the
 * composer reloads its scheduled list then).
 */
export function createThread({ deviceJid, chatJid, scroller, onOwnMessage = () => {} }) {
  // Drafts and unsent own texts of this chat are kept under this key (composer/outbox.js).
  const key = chatKey(orgStore.id, deviceJid, chatJid);
  const state = reactive({
    // Own texts still pending or failed from an earlier visit come back at once.
    messages: heldOwn(key),
    // Own notes waiting for the connection, likewise.
    notes: heldNotes(key),
    loading: true,
    loadingOlder: false,
    hasOlder: false,
    around: false,
    newBelow: 0,
    highlighted: "",
    error: "",
    // Why the last newest or around load failed: the thread then shows that, never "empty".
    failed: "",
    replyTo: null,
  });
  // Every newest or around load starts a new generation; answers of older ones are dropped.
  const loads = newestOnly();
  let disposed = false;
  let lastLoad = null;

  const highlight = createFadingMark(HIGHLIGHT_MS, (id) => (state.highlighted = id));
  const media = createMediaRefresh({
    needed: () => needsMediaRefresh(state.messages),
    refresh: async () => {
      const page = await host.Messages(deviceJid, chatJid, "", "");
      if (!disposed) copyMissingMedia(state.messages, page);
    },
  });

  const forChat = (record) => !record?.chat_jid || record.chat_jid === chatJid;

  function fail(err) {
    if (!disposed) state.error = errorText(err);
  }

  async function fetchNotes() {
    try {
      return (await host.Notes(deviceJid, chatJid)) ?? [];
    } catch {
      return [];
    }
  }

  async function load(fetchPage, settle, merge = withLocalMessages) {
    const still = loads.begin();
    lastLoad = () => load(fetchPage, settle, merge);
    state.loading = true;
    state.error = "";
    state.failed = "";
    try {
      const [page, notes] = await Promise.all([fetchPage(), fetchNotes()]);
      if (!still() || disposed) return;
      const fresh = oldestFirst(page).filter((m) => !isRetried(key, m.id));
      state.messages = merge(fresh, state.messages);
      state.notes = mergeNotes(state.notes, notes);
      state.newBelow = 0;
      settle(page ?? []);
    } catch (err) {
      if (still() && !disposed) state.failed = errorText(err);
    } finally {
      if (still() && !disposed) state.loading = false;
    }
  }

  function loadNewest() {
    state.around = false;
    return load(
      () => host.Messages(deviceJid, chatJid, "", ""),
      (page) => {
        state.hasOlder = isFullPage(page);
        media.restart();
        scrollToBottom();
      },
      withHeldMessages,
    );
  }

  function loadAround(messageId) {
    return load(
      () => host.MessagesAround(deviceJid, chatJid, messageId),
      () => {
        state.hasOlder = true;
        state.around = true;
        highlightMessage(messageId);
      },
    );
  }

  /** Asks again for what the failed load asked for. */
  function retryLoad() {
    return lastLoad ? lastLoad() : loadNewest();
  }

  async function loadOlder() {
    if (state.loading || state.loadingOlder || !state.hasOlder) return;
    const cursor = olderCursor(state.messages);
    if (!cursor) return;
    const still = loads.current();
    state.loadingOlder = true;
    try {
      const page = (await host.Messages(deviceJid, chatJid, cursor.before, cursor.beforeId)) ?? [];
      if (!still() || disposed) return;
      state.hasOlder = isFullPage(page);
      const held = new Set(state.messages.map((m) => m.id));
      const older = oldestFirst(page).filter((m) => !held.has(m.id) && !isRetried(key, m.id));
      await scroller.keepPosition(() => state.messages.unshift(...older));
    } catch (err) {
      if (still()) fail(err);
    } finally {
      if (!disposed) state.loadingOlder = false;
    }
  }

  function highlightMessage(messageId) {
    highlight.mark(messageId);
    scroller.reveal(messageId);
  }

  /** A message of this chat from the feed, or one's own media message as sent. */
  function receive(message) {
    if (!message || !forChat(message)) return;
    if (message.from_me) onOwnMessage();
    if (state.around) {
      if (message.from_me) loadNewest();
      else state.newBelow += 1;
      return;
    }
    if (!upsertMessage(state.messages, message)) return;
    if (message.media_type && !message.media_url) media.restart();
    if (scroller.atBottom || message.from_me) scrollToBottom();
    else state.newBelow += 1;
  }

  function receipt(news) {
    if (news && forChat(news)) applyReceipt(state.messages, news);
  }

  function note(record, deleted) {
    if (!record || !forChat(record)) return;
    if (deleted) {
      state.notes = state.notes.filter((n) => n.id !== record.id);
      return;
    }
    if (insertNote(state.notes, record) && scroller.atBottom) scrollToBottom();
  }

  /** A note the user just wrote. */
  function addNote(record) {
    if (record) insertNote(state.notes, record);
    scrollToBottom();
  }

  async function toggleStar(message) {
    const next = !message.starred;
    try {
      await host.Star(message.id, next);
      const held = state.messages.find((m) => m.id === message.id);
      if (held) held.starred = next;
    } catch (err) {
      fail(err);
    }
  }

  async function deleteNote(record) {
    try {
      await host.DeleteNote(record.id);
      state.notes = state.notes.filter((n) => n.id !== record.id);
    } catch (err) {
      fail(err);
    }
  }

  /** Scrolling to the bottom also clears the count of new messages below. */
  function scrollToBottom() {
    state.newBelow = 0;
    return scroller.toBottom();
  }

  function dispose() {
    disposed = true;
    media.stop();
    highlight.clear();
  }

  return {
    deviceJid,
    chatJid,
    key,
    disposed: () => disposed,
    state,
    loadNewest,
    loadAround,
    loadOlder,
    retryLoad,
    highlightMessage,
    receive,
    receipt,
    note,
    addNote,
    toggleStar,
    deleteNote,
    scrollToBottom,
    fail,
    dispose,
  };
}
