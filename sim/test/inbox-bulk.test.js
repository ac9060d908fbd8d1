import assert from "node:assert/strict";
import { test } from "node:test";
import { useSim } from "./support/sim.js";
import { SHOP, chatsOf, inboxCaller, longChat } from "./inbox-support.js";

const api = useSim();

test("5000 seeded chats page by 200 in order, each once", async () => {
  const owner = await inboxCaller(api);
  const seeded = await chatsOf(owner);
  const made = await api.control("POST", "/inbox/chats", { device_jid: SHOP, count: 5000 });
  assert.deepEqual([made.created, made.total], [5000, seeded.length + 5000]);

  const walk = async (query) => {
    const pages = [];
    do {
      pages.push(await chatsOf(owner, { ...query, offset: String(pages.length * 200) }));
    } while (pages.at(-1).length === 200);
    return pages;
  };
  const pages = await walk({});
  assert.equal(pages.length, Math.ceil(made.total / 200));
  const all = pages.flat();
  assert.equal(new Set(all.map((c) => c.id)).size, made.total);
  const unpinned = all.filter((c) => c.pinned_at === null).map((c) => c.last_message_at);
  assert.deepEqual(unpinned, [...unpinned].sort().reverse());

  const queue = (await walk({ status: "open", assignee: "none" })).flat();
  assert.deepEqual(
    queue.map((c) => c.id).sort(),
    all
      .filter((c) => c.status === "open" && c.assignee_id === "")
      .map((c) => c.id)
      .sort(),
  );
  assert.ok(queue.length > 200);
});

test("5000 older messages page by 50 through before and before_id, each once", async () => {
  const owner = await inboxCaller(api);
  const chat = await longChat(owner);
  const where = { device_jid: SHOP, chat_jid: chat.chat_jid };
  const newestBefore = await owner.data(owner.get("/api/wa/chats/messages", where));
  const made = await api.control("POST", "/inbox/thread", { ...where, count: 5000 });
  assert.deepEqual([made.chat_jid, made.total], [chat.chat_jid, 5320]);

  const pages = [await owner.data(owner.get("/api/wa/chats/messages", where))];
  assert.deepEqual(pages[0], newestBefore, "older messages do not change the newest page");
  while (pages.at(-1).length === 50) {
    const oldest = pages.at(-1).at(-1);
    pages.push(
      await owner.data(
        owner.get("/api/wa/chats/messages", {
          ...where,
          before: oldest.sent_at,
          before_id: oldest.id,
        }),
      ),
    );
  }
  const all = pages.flat();
  assert.equal(all.length, 5320);
  assert.equal(new Set(all.map((m) => m.id)).size, 5320);
  for (let i = 1; i < all.length; i += 1) assert.ok(all[i - 1].sent_at >= all[i].sent_at);

  const fresh = await api.control("POST", "/inbox/thread", { count: 120 });
  const other = await owner.data(
    owner.get("/api/wa/chats/messages", { device_jid: SHOP, chat_jid: fresh.chat_jid }),
  );
  assert.equal(other.length, 50);
  const listed = (await chatsOf(owner)).find((c) => c.chat_jid === fresh.chat_jid);
  assert.equal(listed.last_text, other[0].text);
});
