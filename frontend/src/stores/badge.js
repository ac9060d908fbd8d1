import { reactive } from "vue";

/** Unread counters behind the bell and the team section's dot. */
export const badgeStore = reactive({ notifications: 0, team: 0 });
