// The user's service notifications.
import { callApi, callPage } from "./call.js";
import { seg } from "./id.js";

/** @param {number} page @param {number} perPage */
export function notificationsPage(page, perPage) {
  return callPage("/api/notifications", { page, per_page: perPage });
}

/** @param {string | number} id */
export function markNotificationRead(id) {
  return callApi("PATCH", `/api/notifications/${seg(id)}/read`);
}

export function markAllNotificationsRead() {
  return callApi("PATCH", "/api/notifications/read-all");
}

/** @returns {Promise<{unread_count?: number} | null>} */
export function unreadNotifications() {
  return callApi("GET", "/api/notifications/unread-count");
}
