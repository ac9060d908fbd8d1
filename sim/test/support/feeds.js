import assert from "node:assert/strict";
import WebSocket from "ws";

// A signed-in user's chat feed (or notification feed): every frame received,
// parsed, in order. `next(match)` resolves to the first frame from `from` on that
// matches (waiting for it); `kinds(match)` lists the kinds of the matching ones.
export async function openFeed(api, access, path = "/api/wa/ws") {
  const res = await api.request("POST", "/api/auth/ws-token", { token: access });
  assert.equal(res.status, 200, res.text);
  const token = encodeURIComponent(res.body.payload.data.access_token);
  const socket = new WebSocket(`${api.sim.url.replace(/^http/, "ws")}${path}?token=${token}`);
  const frames = [];
  const waiters = new Set();
  socket.on("message", (data) => {
    frames.push(JSON.parse(data.toString()));
    for (const wake of waiters) wake();
  });
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });

  function next(match, { from = 0, ms = 3000 } = {}) {
    return new Promise((resolve, reject) => {
      const look = () => {
        const index = frames.findIndex((f, i) => i >= from && match(f));
        if (index < 0) return false;
        waiters.delete(look);
        clearTimeout(timer);
        resolve({ frame: frames[index], index });
        return true;
      };
      const timer = setTimeout(() => {
        waiters.delete(look);
        reject(new Error(`no matching frame in ${ms} ms; got ${JSON.stringify(frames)}`));
      }, ms);
      if (!look()) waiters.add(look);
    });
  }

  return {
    frames,
    next,
    close: () => socket.close(),
  };
}

// Frame matchers.
export const ofChat = (chatJid) => (f) =>
  (f.message ?? f.chat ?? f.note ?? f.receipt ?? f.viewer ?? f.typing)?.chat_jid === chatJid;
export const kind =
  (name, more = () => true) =>
  (f) =>
    f.kind === name && more(f);
