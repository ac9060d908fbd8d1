import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { openFeed } from "./support/feeds.js";
import { AGENT, OWNER, useSim } from "./support/sim.js";

const api = useSim();

async function caller(who) {
  const { access_token: token } = await api.login(who);
  const call = async (method, path) => {
    const res = await api.request(method, path, { token });
    return res;
  };
  const data = async (method, path) => {
    const res = await call(method, path);
    assert.equal(res.status, 200, res.text);
    return res.body.payload;
  };
  return {
    token,
    call,
    data,
    unread: async () => (await data("GET", "/api/notifications/unread-count")).data.unread_count,
  };
}

describe("notifications", () => {
  test("paged newest first, every template kind, with the seeded unread counts", async () => {
    const owner = await caller(OWNER);
    assert.equal(await owner.unread(), 3);
    assert.equal(await (await caller(AGENT)).unread(), 1);
    const first = await owner.data("GET", "/api/notifications?page=1&per_page=20");
    assert.equal(first.data.length, 20);
    assert.equal(first.meta.current_page, 1);
    assert.equal(first.meta.last_page, 2);
    const second = await owner.data("GET", "/api/notifications?page=2&per_page=20");
    const all = [...first.data, ...second.data];
    const times = all.map((n) => n.created_at);
    assert.deepEqual(times, [...times].sort().reverse());
    assert.equal(all.filter((n) => !n.is_read).length, 3);
    assert.ok(all.every((n) => typeof n.f_created_at === "string" && n.f_created_at !== ""));
    assert.ok(new Set(all.map((n) => n.data.i18n)).size >= 25);
  });

  test("read one, read all, and a burst delivered live and stored", async () => {
    const owner = await caller(OWNER);
    const feed = await openFeed(api, owner.token, "/api/notifications/ws");
    const [newest] = (await owner.data("GET", "/api/notifications")).data;
    await owner.data("PATCH", `/api/notifications/${newest.id}/read`);
    assert.equal(await owner.unread(), 2);
    assert.equal((await owner.call("PATCH", "/api/notifications/nope/read")).status, 404);
    await owner.data("PATCH", "/api/notifications/read-all");
    assert.equal(await owner.unread(), 0);

    const pushed = await api.control("POST", "/notifications", {
      email: OWNER.email,
      i18n: "chat.sla-breached",
      params: { room: "Joko Susilo", minutes: 45 },
      url: "/dashboard/chats?phone=6281938811985",
      count: 3,
    });
    assert.deepEqual(pushed, { sent: 3, unread: 3 });
    await feed.next(() => true, { from: 2 });
    assert.ok(feed.frames.every((f) => f.data.i18n === "chat.sla-breached" && !("event" in f)));
    const [top] = (await owner.data("GET", "/api/notifications")).data;
    assert.equal(top.id, feed.frames[2].id);
    assert.equal(top.is_read, false);
    feed.close();
  });
});
