// Where video and audio players load media from. The web view's players cannot read the
// page's own scheme, so the host serves the same files on a loopback address. It is asked
// once per page; a failed lookup is asked again a little later (and on the next chat
// opened), so a passing hiccup does not leave the players out for the page's life.
import { ref } from "vue";
import { host } from "../host.js";

/** The address to put before a `media_url` for players; null until the host answered. */
export const mediaBase = ref(null);

export const MEDIA_BASE_RETRY_MS = 3000;
const MEDIA_BASE_TRIES = 3;

let asked = null;
let failures = 0;
let retryTimer = null;

export function loadMediaBase() {
  asked ??= host.MediaBase().then(
    (base) => {
      failures = 0;
      mediaBase.value = typeof base === "string" ? base : "";
    },
    () => {
      asked = null;
      failures += 1;
      // After a few failures in a row the players try the plain paths.
      if (failures >= MEDIA_BASE_TRIES) {
        mediaBase.value = "";
        return;
      }
      clearTimeout(retryTimer);
      retryTimer = setTimeout(loadMediaBase, MEDIA_BASE_RETRY_MS);
    },
  );
  return asked;
}
