// The customers' stories a number sees.
import { buildUrl, callApi } from "./call.js";

/** @param {string} deviceJid @returns {Promise<{enabled?: boolean, stories?: object[]} | null>} */
export function storyFeed(deviceJid) {
  return callApi("GET", "/api/wa/stories", { query: { device_jid: deviceJid } });
}

/** @param {string | number} id @param {string} text */
export function replyToStory(id, text) {
  return callApi("POST", "/api/wa/stories/reply", { body: { id, text } });
}

/** @param {string | number | undefined} id */
export const storyFeedMediaUrl = (id) => buildUrl("/api/wa/stories/media", { id });
