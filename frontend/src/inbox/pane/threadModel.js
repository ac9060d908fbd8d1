// One open chat's thread: the held messages and notes, loading (newest page, around a
// message, older pages), merging live news, stars, note deletion and the error line.
// The pane creates it and hands it to the composer, which puts its own sends into it.
import { reactive } from "vue";
import { call } from "../../bridge.js";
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
  withLocalMessages,
} from "./messages.js";
import { HIGHLIGHT_MS, createFadingMark } from "./timers.js";
import { insertNote, mergeNotes } from "./timeline.js";

/**
 * scroller: see scroller.js. onOwnMessage: called for each own message that arrives (the
 * composer reloads its scheduled list then).
 */
export function createThread({ deviceJid, chatJid, scroller, onOwnMessage = () => {} }) {
  const state = reactive({
    messages: [],
    notes: [],
    loading: true,
    loadingOlder: false,
    hasOlder: false,
    around: false,
    newBelow: 0,
    highlighted: "",
    error: "",
    replyTo: null,
  });
  // Every newest or around load starts a new generation; answers of older ones are dropped.
  let generation = 0;
  let disposed = false;

  const highlight = createFadingMark(HIGHLIGHT_MS, (id) => (state.highlighted = id));
  const media = createMediaRefresh({
    needed: () => needsMediaRefresh(state.messages),
    refresh: async () => {
      const page = await call("Messages", deviceJid, chatJid, "", "");
      if (!disposed) copyMissingMedia(state.messages, page);
    },
  });

  const forChat = (record) => !record?.chat_jid || record.chat_jid === chatJid;

  function fail(err) {
    if (!disposed) state.error = errorText(err);
  }

  async function fetchNotes() {
    try {
      return (await call("Notes", deviceJid, chatJid)) ?? [];
    } catch {
      return [];
    }
  }

  async function load(fetchPage, settle) {
    const mine = ++generation;
    state.loading = true;
    state.error = "";
    try {
      const [page, notes] = await Promise.all([fetchPage(), fetchNotes()]);
      if (mine !== generation || disposed) return;
      state.messages = withLocalMessages(oldestFirst(page), state.messages);
      state.notes = mergeNotes(state.notes, notes);
      state.newBelow = 0;
      settle(page ?? []);
    } catch (err) {
      if (mine === generation) fail(err);
    } finally {
      if (mine === generation && !disposed) state.loading = false;
    }
  }

  function loadNewest() {
    state.around = false;
    return load(
      () => call("Messages", deviceJid, chatJid, "", ""),
      (page) => {
        state.hasOlder = isFullPage(page);
        media.restart();
        scrollToBottom();
      },
    );
  }

  function loadAround(messageId) {
    return load(
      () => call("MessagesAround", deviceJid, chatJid, messageId),
      () => {
        state.hasOlder = true;
        state.around = true;
        highlightMessage(messageId);
      },
    );
  }

  async function loadOlder() {
    if (state.loading || state.loadingOlder || !state.hasOlder) return;
    const cursor = olderCursor(state.messages);
    if (!cursor) return;
    const mine = generation;
    state.loadingOlder = true;
    try {
      const page =
        (await call("Messages", deviceJid, chatJid, cursor.before, cursor.beforeId)) ?? [];
      if (mine !== generation || disposed) return;
      state.hasOlder = isFullPage(page);
      const held = new Set(state.messages.map((m) => m.id));
      const older = oldestFirst(page).filter((m) => !held.has(m.id));
      await scroller.keepPosition(() => state.messages.unshift(...older));
    } catch (err) {
      if (mine === generation) fail(err);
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
      await call("Star", message.id, next);
      const held = state.messages.find((m) => m.id === message.id);
      if (held) held.starred = next;
    } catch (err) {
      fail(err);
    }
  }

  async function deleteNote(record) {
    try {
      await call("DeleteNote", record.id);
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
    state,
    loadNewest,
    loadAround,
    loadOlder,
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
