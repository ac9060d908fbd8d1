// The tables of one run.
import { MIX } from "./feed.mjs";
import { median, mib, ms, printTable, ratio } from "./stats.mjs";

const range = (values) =>
  `${ms(median(values))} (${ms(Math.min(...values))}–${ms(Math.max(...values))})`;
const FRAME_HEAD = [
  "frames",
  "p50 ms",
  "p95 ms",
  "max ms",
  "> 50 ms",
  "long tasks (max ms)",
  "busy ms/frame",
];
const frameCells = (f) => [
  f.frames,
  ms(f.p50),
  ms(f.p95),
  ms(f.max),
  f.janky,
  f.longTasks ? `${f.longTasks} (${ms(f.longestTask)})` : "0",
  ms(f.busyPerFrame),
];

function listTables({ opt, setup, list }) {
  const big = list.firstRender.big;
  const floor = list.firstRender.floor;
  const bigMs = big.map((r) => r.ms);
  const floorMs = floor.map((r) => r.ms);
  console.log(
    `== chat list: first render after choosing the number (${opt.rounds} rounds each)`,
  );
  printTable(
    [
      "number",
      "chats",
      "first render ms, median (min–max)",
      "rows drawn",
      "rows loaded",
    ],
    [
      [
        "big",
        setup.shop.jids.length,
        range(bigMs),
        big.at(-1).rows,
        big.at(-1).loaded,
      ],
      [
        "floor",
        setup.floor.jids.length,
        range(floorMs),
        floor.at(-1).rows,
        floor.at(-1).loaded,
      ],
      ["big / floor", "", ratio(median(bigMs), median(floorMs)), "", ""],
    ],
  );
  const s = list.scroll;
  console.log();
  console.log(
    `== chat list: paging in by jumping to the end at every frame; scrolling the loaded ` +
      `list top to bottom at ${opt.step} px a frame (the floor back and forth as long)`,
  );
  printTable(
    ["pass", ...FRAME_HEAD, "most rows drawn", "all loaded ms"],
    [
      [
        `big, paging to ${setup.shop.jids.length} (jumps)`,
        ...frameCells(s.paging),
        s.paging.maxRows,
        ms(s.paging.ms),
      ],
      [
        `big, all ${setup.shop.jids.length} loaded`,
        ...frameCells(s.loaded),
        s.loaded.maxRows,
        "–",
      ],
      [
        `floor, ${setup.floor.jids.length} loaded (to and fro)`,
        ...frameCells(s.floor),
        s.floor.maxRows,
        "–",
      ],
    ],
  );
  console.log(
    `p95 frame, big/floor: ${ratio(s.paging.p95, s.floor.p95)} while paging, ` +
      `${ratio(s.loaded.p95, s.floor.p95)} scrolling the loaded list`,
  );
}

function threadTables({ opt, setup, thread }) {
  const { open, older } = thread;
  console.log();
  console.log(
    `== opening a chat: click until the newest message is shown (${opt.rounds} rounds each)`,
  );
  printTable(
    ["chat", "messages", "ms, median (min–max)", "main thread ms, median"],
    [
      ["long", setup.long.count, range(open.long), ms(median(open.busy.long))],
      [
        "floor",
        setup.short.count,
        range(open.short),
        ms(median(open.busy.short)),
      ],
      [
        "long / floor",
        "",
        ratio(median(open.long), median(open.short)),
        ratio(median(open.busy.long), median(open.busy.short)),
      ],
    ],
  );
  const pages = older.perPage.map((p) => p.ms);
  console.log();
  console.log(
    `== older pages of the long chat, scrolling up ${opt.step} px a frame`,
  );
  printTable(
    [
      "pages",
      "messages",
      "page ms, median (min–max)",
      ...FRAME_HEAD,
      "messages drawn (most)",
      "DOM elements before → after",
    ],
    [
      [
        older.perPage.length,
        `${older.first} → ${older.messages}`,
        range(pages),
        ...frameCells(older),
        older.mostDrawn,
        `${older.domBefore} → ${older.domNodes}`,
      ],
    ],
  );
  console.log(`DOM elements after each page: ${older.domPerPage.join(", ")}`);
}

function feedTables({ opt, setup, feed }) {
  const { hour, blocks, samples } = feed;
  const rate = hour.frames / (hour.ms / 1000);
  console.log();
  console.log(
    `== an hour of live frames: ${hour.frames} (20/s; each second 1 customer message = 2 ` +
      `frames, ${MIX.receipts} receipts, ${MIX.viewers} viewer frames), pushed in bursts`,
  );
  console.log(
    `${hour.received} frames received by the page in ${(hour.ms / 1000).toFixed(1)} s ` +
      `(${rate.toFixed(0)}/s, ${(rate / 20).toFixed(0)}× real time)`,
  );
  printTable(
    ["frames", "JS heap MiB", "DOM nodes", "listeners"],
    samples.map((s) => [s.frames, mib(s.used), s.nodes, s.listeners]),
  );
  const first = samples[0];
  const last = samples.at(-1);
  const mid = samples[Math.floor(samples.length / 2)];
  console.log(
    `heap ${mib(first.used)} → ${mib(last.used)} MiB: growth ${mib(last.used - first.used)} MiB ` +
      `(end/start ${ratio(last.used, first.used)}; second half ${mib(last.used - mid.used)} MiB)`,
  );

  const perFrame = (b) => b.taskMs / b.frames;
  const perMessage = (b) => (2 * b.taskMs) / b.frames;
  console.log();
  console.log(
    "== page main thread (Chromium task time, all work of the renderer's main thread)",
  );
  printTable(
    ["frames", "list", "n", "ms each", "at 20 frames/s"],
    [
      [
        "customer messages",
        `${setup.shop.jids.length} chats`,
        blocks.incoming.frames / 2,
        ms(perMessage(blocks.incoming)),
        "",
      ],
      [
        "customer messages (floor)",
        `${setup.floor.jids.length} chats`,
        blocks.floorIncoming.frames / 2,
        ms(perMessage(blocks.floorIncoming)),
        "",
      ],
      [
        "receipts and viewer frames",
        `${setup.shop.jids.length} chats`,
        blocks.others.frames,
        ms(perFrame(blocks.others)),
        "",
      ],
      [
        "the hour's mix",
        `${setup.shop.jids.length} chats`,
        hour.frames,
        ms(perFrame(hour)),
        `${((perFrame(hour) * 20) / 10).toFixed(1)}% of a core`,
      ],
    ],
  );
  console.log(
    `a customer message, ${setup.shop.jids.length} chats / ${setup.floor.jids.length} chats: ` +
      ratio(perMessage(blocks.incoming), perMessage(blocks.floorIncoming)),
  );
}

export function report(run) {
  if (run.list) listTables(run);
  if (run.thread) threadTables(run);
  if (run.feed) feedTables(run);
  console.log();
  console.log(`whole run ${run.seconds.toFixed(0)} s`);
}
