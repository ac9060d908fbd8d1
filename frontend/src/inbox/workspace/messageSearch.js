// The side search's message hits: asked 350 ms after the last change of the text, and only
// the newest question's answer is kept.
import { newestOnly } from "../../composables/useOrgResource.js";

export const SEARCH_DELAY_MS = 350;
export const SEARCH_HIT_LIMIT = 40;

/**
 * `search(deviceJid, text)` answers with hits; `show(hits)` receives them (and [] whenever
 * the text changes).
 */
export function createMessageSearch({ search, show }) {
  let timer = null;
  const searches = newestOnly();

  function cancel() {
    clearTimeout(timer);
    timer = null;
    searches.drop();
  }

  function update(text, deviceJid) {
    cancel();
    show([]);
    const query = String(text ?? "").trim();
    if (query.length < 2 || !deviceJid) return;
    const still = searches.current();
    timer = setTimeout(async () => {
      timer = null;
      try {
        const hits = (await search(deviceJid, query)) ?? [];
        if (still()) show(hits.slice(0, SEARCH_HIT_LIMIT));
      } catch {
        // the chats still filter; message hits are a bonus
      }
    }, SEARCH_DELAY_MS);
  }

  return { update, cancel };
}
