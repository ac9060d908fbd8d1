// A history tab's list: filters, 10 rows a page, the newest answer only. Typing in the
// search loads 400 ms after the last key; other filters load at once; both go to page 1.
import { useOrgResource } from "../../composables/useOrgResource.js";
import { historyPage } from "../../api/reports.js";
import { toast } from "../../stores/toast.js";

export const PER_PAGE = 10;

/**
 * @param {keyof typeof import("../../api/reports.js").HISTORY} table
 * @param {Record<string, string>} filters
 * @param {{searchKey?: string}} [options]
 */
export function usePagedList(table, filters, { searchKey = "" } = {}) {
  const others = Object.keys(filters).filter((k) => k !== searchKey);
  const list = useOrgResource(
    ({ page, perPage }) => historyPage(table, { ...filters, page, per_page: perPage }),
    {
      initial: [],
      perPage: PER_PAGE,
      auto: false,
      watch: () => others.map((k) => filters[k]),
      debounce: searchKey ? () => filters[searchKey] : undefined,
      onError: toast.error,
    },
  );

  const anyFilter = () => Object.values(filters).some((v) => v !== "");
  function reset() {
    for (const key of Object.keys(filters)) filters[key] = "";
  }

  return { ...list, rows: list.data, anyFilter, reset };
}
