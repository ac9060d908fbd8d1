// Where video and audio players load media from. The web view's players cannot read the
// page's own scheme, so the host serves the same files on a loopback address; it is asked
// once per page. Images, stickers and documents keep their plain paths.
import { ref } from "vue";
import { call } from "../../bridge.js";

/** The address to put before a `media_url` for players; null until the host answered. */
export const mediaBase = ref(null);

let asked = null;

export function loadMediaBase() {
  asked ??= call("MediaBase").then(
    (base) => (mediaBase.value = typeof base === "string" ? base : ""),
    () => (mediaBase.value = ""),
  );
  return asked;
}
