// Opening a chat: the long thread against a one-page thread, taking turns, then ten older
// pages of the long thread loaded by scrolling up.
import { withBusyTime } from "./devtools.mjs";
import { inPage } from "./probes.mjs";
import { frameSummary } from "./stats.mjs";

export async function measureThread(page, devtools, setup, opts) {
  const { rounds, step, pages, limitMs } = opts;
  const open = (chat) =>
    withBusyTime(devtools, () =>
      inPage(page, "openChat", chat.name, chat.newest, limitMs),
    );
  const long = [];
  const short = [];
  const busy = { long: [], short: [] };
  await inPage(page, "listToTop");
  for (let round = 0; round < rounds; round += 1) {
    const a = await open(setup.short);
    const b = await open(setup.long);
    short.push(a.ms);
    long.push(b.ms);
    busy.short.push(a.busyMs);
    busy.long.push(b.busyMs);
  }
  const older = await withBusyTime(devtools, () =>
    inPage(page, "olderPages", { pages, step, limitMs }),
  );
  return {
    open: { long, short, busy },
    older: {
      ...frameSummary(older),
      perPage: older.perPage,
      first: older.first,
      messages: older.messages,
      domNodes: older.domNodes,
      domBefore: older.domBefore,
      domPerPage: older.perPage.map((p) => p.dom),
      mostDrawn: older.mostDrawn,
    },
  };
}
