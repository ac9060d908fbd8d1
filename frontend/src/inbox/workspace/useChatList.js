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
import { useOrgResource } from "../../composables/useOrgResource.js";

export const RELOAD_DELAY_MS = 600;

export function useChatList(deviceJid) {
  // Live changes made since the running from-start load was asked for.
  let replay = null;
  // Page 1 is a load from the start; a later page continues after the chats shown.
  const chats = useOrgResource(
    async ({ page }) => {
      const more = page > 1;
      const filter = chatFilter({
        deviceJid: deviceJid.value,
        tab: list.tab,
        label: list.label,
        oldestFirst: list.oldestFirst,
        offset: more ? list.chats.length : 0,
      });
      const found = (await host.Chats(filter)) ?? [];
      return { found, more };
    },
    {
      initial: [],
      auto: false,
      append: true,
      select: ({ found, more }) => {
        if (!more) return found;
        // A chat that moved up between two pages would come twice.
        const known = new Set(list.chats.map((c) => c.chat_jid));
        return [...list.chats, ...found.filter((c) => !known.has(c.chat_jid))];
      },
      onError: (err) => {
        list.error = errorText(err);
        if (chats.page.value === 1) replay = null;
      },
      shown: (_, { found, more }) => {
        list.hasMore = pageHasMore(found);
        list.error = "";
        if (more) return;
        const changes = replay ?? [];
        replay = null;
        for (const change of changes) change();
      },
    },
  );
  const list = reactive({
    chats: chats.data,
    tab: "open",
    label: "",
    oldestFirst: false,
    hasMore: false,
    loading: chats.loading,
    loaded: chats.loaded,
    error: "",
  });

  function load(fromStart = true) {
    if (!deviceJid.value) return Promise.resolve();
    if (fromStart) replay = [];
    return chats.goPage(fromStart ? 1 : chats.page.value + 1);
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
    chats.clear();
    replay = null;
    reload.cancel();
    list.hasMore = false;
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
