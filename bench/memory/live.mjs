// Live frames in real time at 20 a second, the inbox benchmark's mix: each second one customer
// message to the next of the number's chats ("message" and "chat" frames), nine receipts for our
// messages in the open chat and nine frames of colleagues viewing chats.
import { MIX, frameCalls } from "../inbox/feed.mjs";
import { sleep } from "../../e2e/support/poll.js";

const PER_SECOND = 2 * MIX.incoming + MIX.receipts + MIX.viewers;

/**
 * Sends a second's frames every second for `ms`; `state` (answered, passed back in) carries the
 * sequence on from one stretch to the next. Answers the frames sent and the state, whose
 * `lastText` is the newest customer message sent.
 */
export async function liveFrames(sim, setup, ms, state) {
  state ??= {
    calls: frameCalls(
      {
        deviceJid: setup.shop.jid,
        chats: setup.shop.jids,
        openJid: setup.long.chatJid,
        ownIds: setup.ownIds,
      },
      MIX,
    ),
    lastText: null,
  };
  const start = Date.now();
  let frames = 0;
  for (let second = 0; second * 1000 < ms; second += 1) {
    const wait = start + second * 1000 - Date.now();
    if (wait > 0) await sleep(wait);
    const batch = [];
    for (let f = 0; f < PER_SECOND;) {
      const call = state.calls.next().value;
      batch.push(call);
      f += call.frames;
    }
    await Promise.all(
      batch.map(async (call) => {
        const answer = await sim.control("POST", call.route, call.body);
        if (call.checkSent && !(answer.sent >= 1))
          throw new Error("no chat feed is connected");
        frames += call.frames;
        if (call.route === "inbox/incoming") state.lastText = call.body.text;
      }),
    );
  }
  return { frames, state };
}
