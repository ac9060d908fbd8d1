// The chat list: first render after choosing a number (the big number against the floor
// number, taking turns), then paging the big list in by dragging it to its end until every
// chat is loaded, scrolling the loaded list from top to bottom, and scrolling the floor list
// back and forth for as many frames. The big list is left fully loaded, at its top.
import { withBusyTime } from "./devtools.mjs";
import { inPage } from "./probes.mjs";
import { frameSummary } from "./stats.mjs";

export async function measureList(
  page,
  devtools,
  setup,
  { rounds, step, limitMs },
) {
  const timed = (name, ...args) =>
    withBusyTime(devtools, () => inPage(page, name, ...args));
  const big = [];
  const floor = [];
  for (let round = 0; round < rounds; round += 1) {
    floor.push(await inPage(page, "selectNumber", setup.floor.jid, limitMs));
    big.push(await inPage(page, "selectNumber", setup.shop.jid, limitMs));
  }
  const total = setup.shop.jids.length;
  const pageIn = async () => {
    const paged = await timed("scrollList", {
      jump: true,
      total,
      limitMs,
    });
    if (paged.loaded !== total) {
      throw new Error(`the list loaded ${paged.loaded} of ${total} chats`);
    }
    await inPage(page, "listToTop");
    return paged;
  };
  const paging = await pageIn();
  const loaded = await timed("scrollList", { step, total, limitMs });
  await inPage(page, "selectNumber", setup.floor.jid, limitMs);
  const floorScroll = await timed("scrollList", {
    step,
    frames: loaded.stamps.length,
    total: setup.floor.jids.length,
    limitMs,
  });
  await inPage(page, "selectNumber", setup.shop.jid, limitMs);
  await pageIn();
  return {
    firstRender: { big, floor },
    scroll: {
      paging: {
        ...frameSummary(paging),
        maxRows: paging.maxRows,
        ms: paging.allLoaded,
      },
      loaded: { ...frameSummary(loaded), maxRows: loaded.maxRows },
      floor: { ...frameSummary(floorScroll), maxRows: floorScroll.maxRows },
    },
  };
}
