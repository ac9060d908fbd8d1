// The loaded chat list of one number: tab, label filter, order, paging and the debounced
// reload that live events ask for. Answers that arrive after a newer load started, or after
// the number changed, are dropped. `loaded` says a from-start answer arrived for the
// current number and view, so an empty list means no chats rather than none yet. Changes from live frames go through `live`: while a
// from-start load is out they are applied again on top of its answer, which may predate them.
import { reactive } from "vue";
import { host } from "../../host.js";
import { errorText } from "../../format/errorText.js";
import { chatFilter, pageHasMore } from "./chatTabs.js";
import { createDebounce } from "../../composables/debounce.js";
import { newestOnly } from "../../composables/useOrgResource.js";

export const RELOAD_DELAY_MS = 600;

export function useChatList(deviceJid) {
  const list = reactive({
    chats: [],
    tab: "open",
    label: "",
    oldestFirst: false,
    hasMore: false,
    loading: false,
    loaded: false,
    error: "",
  });
  const loads = newestOnly();
  // Live changes made since the running from-start load was asked for.
  let replay = null;

  async function load(fromStart = true) {
    const device = deviceJid.value;
    if (!device) return;
    if (fromStart) {
      loads.drop();
      replay = [];
    }
    const still = loads.current();
    list.loading = true;
    try {
      const filter = chatFilter({
        deviceJid: device,
        tab: list.tab,
        label: list.label,
        oldestFirst: list.oldestFirst,
        offset: fromStart ? 0 : list.chats.length,
      });
      const page = (await host.Chats(filter)) ?? [];
      if (!still()) return;
      if (fromStart) {
        list.chats = page;
        list.loaded = true;
        const changes = replay ?? [];
        replay = null;
        for (const change of changes) change();
      } else {
        // A chat that moved up between two pages would come twice.
        const known = new Set(list.chats.map((c) => c.chat_jid));
        list.chats.push(...page.filter((c) => !known.has(c.chat_jid)));
      }
      list.hasMore = pageHasMore(page);
      list.error = "";
    } catch (err) {
      if (!still()) return;
      list.error = errorText(err);
      if (fromStart) replay = null;
    } finally {
      if (still()) list.loading = false;
    }
  }

  /** Makes a live change now, and again after the answer of a from-start load now out. */
  function live(change) {
    change();
    replay?.push(change);
  }

  /** The next page, when there is one and no load is running. */
  function loadMore() {
    if (list.hasMore && !list.loading) return load(false);
    return Promise.resolve();
  }

  const reload = createDebounce(() => load(true), RELOAD_DELAY_MS);

  /** Forgets the list (another number or organisation) and any load still on its way. */
  function reset() {
    loads.drop();
    replay = null;
    reload.cancel();
    list.chats = [];
    list.hasMore = false;
    list.loading = false;
    list.loaded = false;
  }

  return {
    list,
    load,
    loadMore,
    live,
    requestReload: reload.request,
    cancelReload: reload.cancel,
    reset,
  };
}
