// A history tab's list: filters, 10 rows a page, the newest answer only. Typing in the
// search loads 400 ms after the last key; other filters load at once; both go to page 1.
import { ref, watch } from "vue";
import { callPage } from "../../api/call.js";
import { toast } from "../../stores/toast.js";
import { createDebounce } from "../../inbox/workspace/debounce.js";
import { createLatest } from "../../api/latest.js";

export const PER_PAGE = 10;
export const SEARCH_WAIT_MS = 400;

export function usePagedList(path, filters, { searchKey = "" } = {}) {
  const rows = ref([]);
  const meta = ref(null);
  const loading = ref(false);
  // The failure of the newest shown load, until one succeeds; null when none.
  const error = ref(null);
  const page = ref(1);
  const latest = createLatest();
  // The query whose rows are shown: a failed reload of it keeps them.
  let shownQuery = null;

  /** Loads the current page; a quiet load neither dims the table nor shows its error. */
  async function load({ quiet = false } = {}) {
    const current = latest.begin();
    if (!quiet) loading.value = true;
    const query = { ...filters, page: page.value, per_page: PER_PAGE };
    const key = JSON.stringify(query);
    try {
      const answer = await callPage(path, query);
      if (!current()) return;
      rows.value = answer.data;
      meta.value = answer.meta;
      shownQuery = key;
      error.value = null;
    } catch (err) {
      if (!current() || quiet) return;
      // The rows of another page or filter would read as this one's.
      if (key !== shownQuery) {
        rows.value = [];
        meta.value = null;
        shownQuery = null;
      }
      error.value = err;
      toast.error(err);
    } finally {
      if (current()) loading.value = false;
    }
  }

  // Filters that change together (a reset) make one load.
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

  function goPage(n) {
    page.value = n;
    load();
  }

  const search = createDebounce(firstPage, SEARCH_WAIT_MS);
  const others = Object.keys(filters).filter((k) => k !== searchKey);
  if (searchKey)
    watch(
      () => filters[searchKey],
      () => search.request(),
    );
  watch(() => others.map((k) => filters[k]), firstPage);

  const anyFilter = () => Object.values(filters).some((v) => v !== "");
  function reset() {
    for (const key of Object.keys(filters)) filters[key] = "";
  }

  return { rows, meta, error, loading, page, load, firstPage, goPage, anyFilter, reset, search };
}
