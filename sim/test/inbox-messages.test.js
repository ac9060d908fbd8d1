import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { assertFailure, useSim } from "./support/sim.js";
import { CLINIC, SHOP, chatsOf, inboxCaller, longChat } from "./inbox-support.js";

const api = useSim();

async function page(caller, chat, query) {
  return caller.data(
    caller.get("/api/wa/chats/messages", { device_jid: SHOP, chat_jid: chat.chat_jid, ...query }),
  );
}

// Walks from the newest page to the oldest; `withId` says whether before_id is sent.
async function walk(caller, chat, withId) {
  const pages = [await page(caller, chat, {})];
  while (pages.at(-1).length === 50) {
    const oldest = pages.at(-1).at(-1);
    const query = { before: oldest.sent_at, before_id: withId ? oldest.id : "" };
    pages.push(await page(caller, chat, query));
  }
  return pages;
}

function assertNewestFirst(messages) {
  for (let i = 1; i < messages.length; i += 1) {
    assert.ok(messages[i - 1].sent_at >= messages[i].sent_at, `order at ${i}`);
  }
}

describe("message pages", () => {
  test("before with before_id walks the whole thread once, also through equal send times", async () => {
    const caller = await inboxCaller(api);
    const pages = await walk(caller, await longChat(caller), true);
    assert.deepEqual(
      pages.map((p) => p.length),
      [50, 50, 50, 50, 50, 50, 20],
    );
    const all = pages.flat();
    assert.equal(new Set(all.map((m) => m.id)).size, 320);
    assertNewestFirst(all);
    // The first boundary falls inside a burst of photos sent in the same second.
    assert.equal(pages[0].at(-1).sent_at, pages[1][0].sent_at);
  });

  test("before alone starts strictly earlier, so the rest of a burst is skipped", async () => {
    const caller = await inboxCaller(api);
    const chat = await longChat(caller);
    const withId = (await walk(caller, chat, true)).flat();
    const without = (await walk(caller, chat, false)).flat();
    const missing = withId.filter((m) => !without.some((w) => w.id === m.id));
    assert.equal(missing.length, 2);
    for (const m of missing) assert.equal(m.media_type, "image");
  });

  test("around gives the message with its neighbours, newest first", async () => {
    const caller = await inboxCaller(api);
    const chat = await longChat(caller);
    const all = (await walk(caller, chat, true)).flat();
    const cases = [
      { index: 100, newer: 24, older: 25 },
      { index: 3, newer: 3, older: 25 },
      { index: 310, newer: 24, older: 9 },
    ];
    for (const { index, newer, older } of cases) {
      const target = all[index];
      const got = await page(caller, chat, { around: target.message_id });
      assert.deepEqual(
        got.map((m) => m.id),
        all.slice(index - newer, index + older + 1).map((m) => m.id),
        `around #${index}`,
      );
    }
  });

  test("refusals: unknown around message, unreadable before, missing device", async () => {
    const caller = await inboxCaller(api);
    const chat = await longChat(caller);
    const get = (query) => caller.get("/api/wa/chats/messages", query);
    assertFailure(
      await get({ device_jid: SHOP, chat_jid: chat.chat_jid, around: "NOPE" }),
      404,
      "Pesan tidak ditemukan",
    );
    const bad = await get({ device_jid: SHOP, chat_jid: chat.chat_jid, before: "kemarin" });
    assertFailure(bad, 422, "Data yang diberikan tidak valid.");
    assert.deepEqual(bad.body.errors, { before: ["Waktu before tidak valid."] });
    assertFailure(
      await get({ device_jid: CLINIC, chat_jid: chat.chat_jid }),
      404,
      "Nomor WhatsApp tidak ditemukan",
    );
  });

  test("a chat without a row yet has no messages", async () => {
    const caller = await inboxCaller(api);
    assert.deepEqual(await page(caller, { chat_jid: "6281200000001@s.whatsapp.net" }, {}), []);
  });
});

describe("search and stars", () => {
  test("search is case-insensitive, newest first, limited to 40 hits of this number", async () => {
    const caller = await inboxCaller(api);
    const search = (device, q) =>
      caller.data(caller.get("/api/wa/chats/search", { device_jid: device, q }));
    const hits = await search(SHOP, "KODI");
    assert.equal(hits.length, 40);
    assertNewestFirst(hits);
    for (const hit of hits) {
      assert.match(hit.text, /kodi/i);
      assert.deepEqual(Object.keys(hit).slice(0, 6), [
        "id",
        "chat_jid",
        "message_id",
        "sent_at",
        "from_me",
        "text",
      ]);
    }
    const chatJids = new Set((await chatsOf(caller)).map((c) => c.chat_jid));
    assert.ok(hits.every((h) => chatJids.has(h.chat_jid)));
    assert.deepEqual(await search(SHOP, "   "), []);
    assert.deepEqual(await search(SHOP, "tidak ada kata seperti ini"), []);
  });

  test("starring adds to the starred list and unstarring removes it", async () => {
    const caller = await inboxCaller(api);
    const starred = () => caller.data(caller.get("/api/wa/chats/starred", { device_jid: SHOP }));
    const [first] = await page(caller, await longChat(caller), {});
    assert.ok(!(await starred()).some((s) => s.id === first.id));
    const star = (value) =>
      caller.send("PATCH", "/api/wa/messages/star", { id: first.id, starred: value });
    assert.equal((await star(true)).status, 200);
    assert.ok((await starred()).some((s) => s.id === first.id));
    assert.equal((await star(false)).status, 200);
    assert.ok(!(await starred()).some((s) => s.id === first.id));
    const res = await caller.send("PATCH", "/api/wa/messages/star", { id: "x", starred: true });
    assertFailure(res, 404, "Pesan tidak ditemukan");
  });
});
