// One list or detail of the current organisation, as a screen shows it: only the newest answer
// is kept (an answer that arrives after the organisation, number, filter, page or thread
// changed is dropped), with the loading and error state the screen shows where the data would
// be, a load whenever the organisation becomes ready (and each time the kept-alive screen is
// shown again), loads after typing stops, and numbered pages.
import { getCurrentScope, onScopeDispose, ref, watch } from "vue";
import { onOrgReady, orgStore } from "../stores/org.js";
import { createDebounce } from "./debounce.js";

/** How long typing in a search box waits before the list loads again. */
export const SEARCH_WAIT_MS = 400;

/**
 * Keeps only the newest of overlapping requests: `begin()` gives a check that stays true
 * until a later `begin()` or a `drop()`; `current()` the same check for the request now
 * running, without starting another (a next page of it).
 * @returns {{ begin(): () => boolean, current(): () => boolean, drop(): void }}
 */
export function newestOnly() {
  let current = 0;
  return {
    begin() {
      current += 1;
      return this.current();
    },
    current() {
      const mine = current;
      return () => mine === current;
    },
    drop() {
      current += 1;
    },
  };
}

/**
 * @template T
 * @typedef {object} ResourceQuery
 * @property {number} page the page asked for (1 without paging)
 * @property {number} perPage rows a page (0 without paging)
 * @property {T} current the data shown when this load started
 * @property {boolean} quiet a background refresh (a poll), not one the user waits for
 */

/**
 * @template T
 * @typedef {object} ResourceOptions
 * @property {T} [initial] the data before the first answer, and after a failed load of a
 *   query other than the shown one (arrays start empty each time)
 * @property {() => unknown} [watch] inputs whose change loads page 1 again (a filter, a number)
 * @property {() => unknown} [debounce] inputs whose change loads page 1 once `delay` ms have
 *   passed since the last change (a search box)
 * @property {number} [delay] the wait for `debounce` inputs
 * @property {number} [perPage] numbered pages of this many rows: the fetch answers `{data, meta}`
 * @property {() => boolean} [when] loads only while true (a number is chosen); else data is reset
 * @property {boolean} [auto] load when the organisation is ready (default true)
 * @property {boolean} [keep] a failed reload of the shown query keeps its data (default true)
 * @property {boolean} [append] later pages add to the shown rows ("Muat lagi"), so a page that
 *   fails keeps them
 * @property {(err: unknown) => void} [onError] also told of a shown load's failure (a toast)
 * @property {(answer: any) => T} [select] the part of an answer that is the data (without paging)
 * @property {(data: T, answer: any) => void} [shown] called in the same tick an answer is shown,
 *   before the screen renders it (to keep a selection pointing at the same item)
 * @property {() => void} [after] called when any load ends, whatever came of it (a poll re-arms)
 */

/**
 * @template T
 * @param {(query: ResourceQuery<T>) => Promise<any>} fetch the service call
 * @param {ResourceOptions<T>} [options]
 */
export function useOrgResource(fetch, options = {}) {
  const { initial = null, delay = SEARCH_WAIT_MS, perPage = 0, auto = true, keep = true } = options;
  const { onError, after, shown, select, append = false } = options;
  const when = options.when ?? (() => true);
  const blank = () => (Array.isArray(initial) ? [] : initial);

  const data = ref(blank());
  const loading = ref(false);
  // The failure of the newest shown load, until one succeeds; null when none.
  const error = ref(null);
  // An answer for the current query arrived: an empty list then means "none", not "not yet".
  const loaded = ref(false);
  const page = ref(1);
  const meta = ref(null);
  const newest = newestOnly();
  // The query whose data is shown: a failed reload of it keeps the data.
  let shownKey = null;
  const keyNow = () =>
    JSON.stringify([orgStore.id, options.watch?.(), options.debounce?.(), append || page.value]);

  function clear() {
    newest.drop();
    search.cancel();
    data.value = blank();
    meta.value = null;
    error.value = null;
    loaded.value = false;
    loading.value = false;
    shownKey = null;
  }

  /**
   * Loads the current page; a quiet load neither shows loading nor its failure. Resolves to
   * true when its answer is the one shown.
   */
  async function load({ quiet = false } = {}) {
    search.cancel();
    if (!when()) {
      clear();
      return false;
    }
    const still = newest.begin();
    const org = orgStore.id;
    const mine = () => still() && org === orgStore.id;
    const key = keyNow();
    if (!quiet) loading.value = true;
    try {
      const answer = await fetch({ page: page.value, perPage, current: data.value, quiet });
      if (!mine()) return false;
      if (perPage) {
        data.value = answer?.data ?? [];
        meta.value = answer?.meta ?? null;
      } else {
        data.value = (select ? select(answer) : answer) ?? blank();
      }
      shownKey = key;
      loaded.value = true;
      error.value = null;
      shown?.(data.value, answer);
      return true;
    } catch (err) {
      if (!mine() || quiet) return false;
      // Another page's, filter's or organisation's data would read as this one's.
      if (!keep || key !== shownKey) {
        data.value = blank();
        meta.value = null;
        loaded.value = false;
        shownKey = null;
      }
      // A rejection without a reason is a failure all the same.
      error.value = err ?? "";
      onError?.(err);
      return false;
    } finally {
      if (mine()) loading.value = false;
      after?.();
    }
  }

  // Inputs that change together (a filter reset) make one load.
  let queued = false;
  function firstPage() {
    search.cancel();
    page.value = 1;
    if (queued) return;
    queued = true;
    queueMicrotask(() => {
      queued = false;
      load();
    });
  }

  /** Shows page n. */
  function goPage(n) {
    page.value = n;
    return load();
  }

  const search = createDebounce(firstPage, delay);
  if (options.watch) watch(options.watch, firstPage);
  if (options.debounce) watch(options.debounce, () => search.request());
  // A screen that goes away leaves nothing waiting and takes no late answer.
  if (getCurrentScope())
    onScopeDispose(() => {
      search.cancel();
      newest.drop();
    });
  // Shown again, the screen keeps its data while it reloads; another organisation's never shows.
  let org = orgStore.id;
  if (auto)
    onOrgReady(() => {
      if (org !== orgStore.id) clear();
      org = orgStore.id;
      load();
    });

  return {
    data,
    loading,
    error,
    loaded,
    page,
    meta,
    load,
    /** Loads the current query again (the "Coba lagi" of an error state). */
    reload: () => load(),
    firstPage,
    goPage,
    /** Forgets the data and drops every answer still on its way. */
    clear,
    search,
  };
}
