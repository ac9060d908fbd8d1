// One connection state for the whole window: whether the chat feed is connected (`live`:
// null until known), whether a send just found the service unreachable, and how many own
// messages wait for the connection (inbox/composer/outbox.js keeps that count).
import { reactive } from "vue";

export const connection = reactive({
  live: null,
  unreachable: false,
  waiting: 0,
});

/** Whether the app knows the service cannot be reached right now. */
export function offline() {
  return connection.live === false || connection.unreachable;
}

/** The feed's state from its "live" events; a connected feed means the service answers. */
export function setLive(on) {
  connection.live = Boolean(on);
  if (connection.live) connection.unreachable = false;
}

/** The top bar's line, or "" while all is well. */
export function connectionLine({ live, unreachable, waiting }) {
  const down = live === false || unreachable;
  const parts = [];
  if (down) parts.push("Tidak terhubung ke server");
  if (waiting > 0) parts.push(`${waiting} pesan menunggu koneksi`);
  return parts.join(" · ");
}
