// An hour of live frames at 20 a second, pushed faster than real time: customers writing into
// the loaded chats (a "message" and a "chat" frame each), ticks of our messages in the open
// chat and colleagues looking at chats. The page's JS heap is read after forced garbage
// collections at the start and every `every` frames. Chromium's task counters give the page's
// main-thread time per frame: for the hour's mix, and, in short blocks before it, for customer
// messages alone and the other frames alone; at the end the same customer messages go to the
// floor number with its 200 chats, so the cost of a message shows beside the size of the list.
import { inPage } from "./probes.mjs";

const COLLEAGUES = [2, 3, 4];
const MAX_LAG = 3000;
const LAG_CHECK = 1000;
// One second of the hour: 20 frames, one of them a customer's message (2 frames).
export const MIX = Object.freeze({ incoming: 1, receipts: 9, viewers: 9 });
const INCOMING_ONLY = { incoming: 1, receipts: 0, viewers: 0 };
const OTHERS_ONLY = { incoming: 0, receipts: 1, viewers: 1 };

/** Control calls, each with the frames it makes, cycling through `mix`. */
export function* frameCalls({ deviceJid, chats, openJid, ownIds }, mix) {
  let n = 0;
  for (let cycle = 0; ; cycle += 1) {
    for (let k = 0; k < mix.incoming; k += 1, n += 1) {
      yield {
        frames: 2,
        route: "inbox/incoming",
        body: {
          device_jid: deviceJid,
          chat_jid: chats[n % chats.length],
          text: `Halo kak, ${n}`,
        },
      };
    }
    for (let k = 0; k < mix.receipts; k += 1, n += 1) {
      yield {
        frames: 1,
        route: "inbox/receipt",
        body: {
          device_jid: deviceJid,
          chat_jid: openJid,
          message_ids: [ownIds[n % ownIds.length]],
          status: n % 2 === 0 ? "delivered" : "read",
        },
      };
    }
    for (let k = 0; k < mix.viewers; k += 1, n += 1) {
      yield {
        frames: 1,
        route: "inbox/viewer",
        checkSent: true,
        body: {
          device_jid: deviceJid,
          chat_jid: chats[(7 * n + 1) % chats.length],
          user_id: COLLEAGUES[n % COLLEAGUES.length],
          typing: cycle % 3 === 0,
          leaving: cycle % 5 === 4,
        },
      };
    }
  }
}

const received = (page) => page.evaluate(() => window.__benchFrames);

async function waitForPage(page, count, limitMs) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const got = await received(page);
    if (got >= count) return got;
    if (Date.now() > deadline)
      throw new Error(`the page received ${got} of ${count} frames`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/**
 * Pushes `count` frames from `calls`, in bursts that the page may trail by MAX_LAG frames, and
 * waits until the page received them all. Answers the frames, the wall time and the page's
 * main-thread ms over it (every task of the renderer's main thread).
 */
async function pushFrames(
  page,
  sim,
  devtools,
  calls,
  count,
  { concurrency, limitMs },
) {
  const started = performance.now();
  const before = await devtools.mainThreadMs();
  const base = await received(page);
  const inFlight = new Set();
  let sent = 0;
  let nextLagCheck = LAG_CHECK;
  while (sent < count) {
    const call = calls.next().value;
    const sending = sim
      .control("POST", call.route, call.body)
      .then((answer) => {
        if (call.checkSent && !(answer.sent >= 1))
          throw new Error("no chat feed is connected");
      });
    const tracked = sending.finally(() => inFlight.delete(tracked));
    inFlight.add(tracked);
    sent += call.frames;
    if (inFlight.size >= concurrency) await Promise.race(inFlight);
    if (sent >= nextLagCheck) {
      nextLagCheck = sent + LAG_CHECK;
      await waitForPage(
        page,
        base + sent - 2 * inFlight.size - MAX_LAG,
        limitMs,
      );
    }
  }
  await Promise.all(inFlight);
  await waitForPage(page, base + sent, limitMs);
  const after = await devtools.mainThreadMs();
  return {
    frames: sent,
    ms: performance.now() - started,
    taskMs: after - before,
  };
}

export async function measureFeed(page, devtools, sim, setup, opts) {
  const { frames, every, calibrate } = opts;
  const shop = {
    deviceJid: setup.shop.jid,
    chats: setup.shop.jids,
    openJid: setup.long.chatJid,
    ownIds: setup.ownIds,
  };
  const push = (source, mix, count) =>
    pushFrames(page, sim, devtools, frameCalls(source, mix), count, opts);
  const blocks = {
    incoming: await push(shop, INCOMING_ONLY, 2 * calibrate),
    others: await push(shop, OTHERS_ONLY, 2 * calibrate),
  };
  const samples = [{ frames: 0, ...(await devtools.heap()) }];
  const calls = frameCalls(shop, MIX);
  const hour = { frames: 0, ms: 0, taskMs: 0 };
  const base = await received(page);
  while (hour.frames < frames) {
    const part = await pushFrames(
      page,
      sim,
      devtools,
      calls,
      Math.min(every, frames - hour.frames),
      opts,
    );
    for (const key of Object.keys(hour)) hour[key] += part[key];
    samples.push({ frames: hour.frames, ...(await devtools.heap()) });
  }
  hour.received = (await received(page)) - base;
  await inPage(page, "selectNumber", setup.floor.jid, opts.limitMs);
  const floor = { deviceJid: setup.floor.jid, chats: setup.floor.jids };
  blocks.floorIncoming = await push(floor, INCOMING_ONLY, 2 * calibrate);
  return { hour, samples, blocks };
}
