import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { openFeed } from "./support/feeds.js";
import { AGENT, CS, KLINIK, OWNER, useSim } from "./support/sim.js";
import { inboxCaller } from "./inbox-support.js";

const api = useSim();
const THREADS = "/api/org/team-chat/threads";
const MESSAGES = "/api/org/team-chat/messages";

const threadsOf = (caller) => caller.data(caller.get(THREADS));
const unreadOf = async (caller, peer) =>
  (await threadsOf(caller)).find((t) => t.peer_id === peer).unread;

describe("team chat", () => {
  test("threads: the shared one first, then each colleague, with unread counts", async () => {
    const agent = await inboxCaller(api, { who: AGENT });
    const threads = await threadsOf(agent);
    assert.deepEqual(
      threads.map((t) => [t.peer_id, t.name]),
      [
        [null, "Semua anggota"],
        [1, "Rina Kusumawati"],
        [3, "Sinta Maharani"],
        [4, "Yoga Pratama"],
        [5, "Wulan Sari"],
      ],
    );
    assert.ok(threads.reduce((sum, t) => sum + t.unread, 0) > 0, "the agent has unread messages");
    const clinic = await inboxCaller(api, { org: KLINIK });
    assert.deepEqual(await threadsOf(clinic), [
      { peer_id: null, name: "Semua anggota", last_at: "", unread: 0 },
    ]);
  });

  test("a private message reaches both sides live, counts as unread for the other, read clears it", async () => {
    const owner = await inboxCaller(api, { who: OWNER });
    const cs = await inboxCaller(api, { who: CS });
    const agent = await inboxCaller(api, { who: AGENT });
    const feeds = await Promise.all(
      [owner, cs, agent].map((c) => openFeed(api, c.token, "/api/notifications/ws")),
    );
    const before = await unreadOf(cs, 1);
    const sent = await owner.data(
      owner.send("POST", MESSAGES, {
        peer: "4",
        body: "  Tolong cek chat ini  ",
        device_jid: "6281234567890@s.whatsapp.net",
        chat_jid: "6281970523951@s.whatsapp.net",
        chat_name: "Hartini (Reseller Solo)",
      }),
    );
    assert.equal(sent.body, "Tolong cek chat ini");
    assert.equal(sent.sender_name, "Rina Kusumawati");
    assert.equal(sent.recipient_id, 4);
    for (const feed of feeds.slice(0, 2)) {
      const { frame } = await feed.next((f) => f.event === "team.message");
      assert.deepEqual(frame.message, sent);
    }
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(feeds[2].frames.length, 0, "a colleague outside the thread hears nothing");
    assert.equal(await unreadOf(cs, 1), before + 1);
    assert.equal(await unreadOf(owner, 4), 0, "own messages are never unread");

    const page = await cs.data(cs.get(MESSAGES, { peer: "1" }));
    assert.equal(page[0].id, sent.id, "newest first");
    await cs.data(cs.send("POST", "/api/org/team-chat/read", { peer: "1" }));
    assert.equal(await unreadOf(cs, 1), 0);
    feeds.forEach((f) => f.close());
  });

  test("older pages by before, 50 at a time; the shared thread without peer", async () => {
    const owner = await inboxCaller(api);
    for (let n = 0; n < 55; n += 1) {
      await owner.data(owner.send("POST", MESSAGES, { peer: "", body: `pesan ${n}` }));
    }
    const first = await owner.data(owner.get(MESSAGES));
    assert.equal(first.length, 50);
    assert.equal(first[0].body, "pesan 54");
    assert.ok(first.every((m) => m.recipient_id === null));
    const older = await owner.data(owner.get(MESSAGES, { before: String(first.at(-1).id) }));
    assert.ok(older.length > 0 && older.length < 50);
    assert.ok(older.every((m) => m.id < first.at(-1).id));
  });

  test("refuses a blank or long text and an unknown colleague", async () => {
    const owner = await inboxCaller(api);
    for (const body of [
      { peer: "", body: "   " },
      { peer: "", body: "x".repeat(2001) },
      { peer: "99", body: "halo" },
    ]) {
      assert.equal((await owner.send("POST", MESSAGES, body)).status, 422, JSON.stringify(body));
    }
    assert.equal((await owner.get(MESSAGES, { peer: "99" })).status, 422);
  });
});
