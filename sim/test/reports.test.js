import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";
import { describe, test } from "node:test";
import { NO_PERMISSION, SHOP, WAREHOUSE, asAgent, chatsOf, inboxCaller } from "./inbox-support.js";
import { WAREHOUSE_AGENT, assertFailure, useSim } from "./support/sim.js";

const api = useSim();
const INVALID = "Data yang diberikan tidak valid.";
const sum = (rows, key) => rows.reduce((n, r) => n + r[key], 0);

describe("traffic and customer-service report", () => {
  test("every range has its buckets, and the figures add up", async () => {
    const owner = await inboxCaller(api);
    for (const [range, buckets, pattern] of [
      ["24h", 24, /^\d{4}-\d{2}-\d{2} \d{2}$/],
      ["7d", 7, /^\d{4}-\d{2}-\d{2}$/],
      ["30d", 30, /^\d{4}-\d{2}-\d{2}$/],
    ]) {
      const t = await owner.data(owner.get("/api/wa/traffic", { range }));
      assert.equal(t.trend.length, buckets, range);
      assert.ok(
        t.trend.every((b) => pattern.test(b.bucket)),
        range,
      );
      const sorted = t.trend.map((b) => b.bucket);
      assert.deepEqual(sorted, [...sorted].sort(), `${range} oldest first`);
      assert.equal(t.summary.incoming, sum(t.trend, "incoming"), range);
      assert.equal(t.summary.outgoing, sum(t.trend, "outgoing"), range);
      assert.equal(sum(t.by_device, "incoming"), t.summary.incoming, range);
      assert.ok(t.summary.incoming > 0, range);

      const cs = await owner.data(owner.get("/api/org/reports/cs", { range }));
      assert.equal(cs.range, range);
      assert.deepEqual(
        cs.trend.map((b) => b.bucket),
        sorted,
      );
      assert.equal(cs.summary.incoming, t.summary.incoming);
      assert.equal(
        sum(
          Object.values(cs.summary.outgoing_by_via).map((n) => ({ n })),
          "n",
        ),
        cs.summary.outgoing,
      );
    }
  });

  test("a quiet night hour has no median; former members and idle agents are listed", async () => {
    const owner = await inboxCaller(api);
    const cs = await owner.data(owner.get("/api/org/reports/cs", { range: "24h" }));
    assert.ok(
      cs.trend.some((b) => b.median_seconds === null),
      "a gap in the response line",
    );
    assert.ok(cs.trend.some((b) => b.median_seconds > 0));
    const former = cs.agents.filter((a) => !("user_id" in a));
    assert.equal(former.length, 1);
    assert.equal(former[0].name, "");
    assert.ok(cs.agents.some((a) => a.answered === 0 && a.median_seconds === null));
    // What waits now is what the inbox holds.
    const waiting = await chatsOf(owner, { status: "open", unanswered: "1" });
    const warehouse = await chatsOf(owner, {
      device_jid: WAREHOUSE,
      status: "open",
      unanswered: "1",
    });
    assert.equal(cs.summary.unanswered, waiting.length + warehouse.length);
  });

  test("a number filter narrows to that number; others are refused", async () => {
    const owner = await inboxCaller(api);
    const all = await owner.data(owner.get("/api/wa/traffic", { range: "7d" }));
    const shop = await owner.data(owner.get("/api/wa/traffic", { range: "7d", device_jid: SHOP }));
    assert.deepEqual(
      shop.by_device.map((d) => d.device_jid),
      [SHOP],
    );
    assert.equal(shop.summary.incoming, all.by_device.find((d) => d.device_jid === SHOP).incoming);

    const warehouseAgent = await inboxCaller(api, { who: WAREHOUSE_AGENT });
    const own = await warehouseAgent.data(warehouseAgent.get("/api/wa/traffic"));
    assert.deepEqual(
      own.by_device.map((d) => d.device_jid),
      [WAREHOUSE],
    );
    const cases = [
      [
        warehouseAgent.get("/api/wa/traffic", { device_jid: SHOP }),
        404,
        "Nomor WhatsApp tidak ditemukan",
      ],
      [owner.get("/api/wa/traffic", { range: "1y" }), 422, INVALID],
      [(await asAgent(api)).get("/api/org/reports/cs"), 403, NO_PERMISSION],
      [(await asAgent(api)).get("/api/org/flow-stats"), 403, NO_PERMISSION],
      [(await asAgent(api)).get("/api/org/activity"), 403, NO_PERMISSION],
      [owner.get("/api/org/flow-stats", { range: "24h" }), 422, INVALID],
    ];
    for (const [answer, status, message] of cases) assertFailure(await answer, status, message);
  });

  test("flow statistics per range name every flow of the organisation, parts adding up", async () => {
    const owner = await inboxCaller(api);
    const flows = await owner.data(owner.get("/api/org/flows"));
    const week = await owner.data(owner.get("/api/org/flow-stats", { range: "7d" }));
    const quarter = await owner.data(owner.get("/api/org/flow-stats", { range: "90d" }));
    assert.deepEqual(week.map((r) => r.flow_id).sort(), flows.map((f) => f.id).sort());
    for (const row of [...week, ...quarter]) {
      const parts = row.completed + row.to_agent + row.abandoned + row.in_progress;
      assert.equal(parts, row.started, row.name);
    }
    assert.ok(quarter.some((r) => !r.enabled));
    assert.ok(sum(quarter, "started") > sum(week, "started"));
  });
});

describe("histories", () => {
  test("sent messages page by ten and filter by status, number and search", async () => {
    const owner = await inboxCaller(api);
    const first = await owner.get("/api/wa/sent-messages", { per_page: "10" });
    assert.equal(first.status, 200);
    const meta = first.body.payload.meta;
    assert.deepEqual(
      {
        page: meta.current_page,
        from: meta.from,
        to: meta.to,
        total: meta.total,
        last: meta.last_page,
      },
      { page: 1, from: 1, to: 10, total: 34, last: 4 },
    );
    const last = await owner.data(owner.get("/api/wa/sent-messages", { page: "4" }));
    assert.equal(last.length, 4);

    const statusOf = async (query) =>
      (await owner.data(owner.get("/api/wa/sent-messages", { per_page: "100", ...query }))).map(
        (r) => r.status,
      );
    assert.ok((await statusOf({})).includes("delivered"));
    assert.deepEqual([...new Set(await statusOf({ status: "read" }))], ["read"]);
    const found = await owner.data(
      owner.get("/api/wa/sent-messages", { search: "RESI", per_page: "100" }),
    );
    assert.ok(found.length > 0 && found.every((r) => r.text.includes("Resi")));
    const warehouse = await owner.data(
      owner.get("/api/wa/sent-messages", { device_jid: WAREHOUSE, per_page: "100" }),
    );
    assert.ok(
      warehouse.length > 0 && warehouse.every((r) => r.device_name === "Gudang Pekalongan"),
    );
  });

  test("a message sent from the inbox shows up with its ticks moving", async () => {
    const owner = await inboxCaller(api);
    await api.control("POST", "/inbox/timing", { receipt_delivered_ms: 50, receipt_read_ms: 5000 });
    const chat = (await chatsOf(owner))[3];
    await owner.data(
      owner.send("POST", "/api/wa/messages", {
        device_jid: SHOP,
        chat_jid: chat.chat_jid,
        message: "Paket sudah dikirim hari ini",
      }),
    );
    const top = async () => (await owner.data(owner.get("/api/wa/sent-messages")))[0];
    let row = await top();
    assert.equal(row.text, "Paket sudah dikirim hari ini");
    assert.equal(row.sent_by_name, "Rina Kusumawati");
    for (let i = 0; i < 40 && row.status !== "delivered"; i += 1) {
      await sleep(25);
      row = await top();
    }
    assert.equal(row.status, "delivered");
  });

  test("a registered code stays pending until confirmed; another runs out", async () => {
    const owner = await inboxCaller(api);
    await api.control("POST", "/reports/verification", {
      code: "PLS-777001",
      confirm_after_ms: 150,
    });
    await api.control("POST", "/reports/verification", {
      code: "PLS-777002",
      expire_after_ms: 150,
    });
    const byCode = async () =>
      Object.fromEntries(
        (await owner.data(owner.get("/api/org/verifications", { per_page: "50" }))).map((r) => [
          r.code,
          r,
        ]),
      );
    let rows = await byCode();
    assert.equal(rows["PLS-777001"].status, "pending");
    assert.equal(rows["PLS-777001"].confirmed_at, null);
    assert.equal(rows["PLS-777002"].status, "pending");
    await sleep(200);
    rows = await byCode();
    assert.equal(rows["PLS-777001"].status, "confirmed");
    assert.equal(rows["PLS-777001"].confirmed_phone, "6281299887766");
    assert.equal(rows["PLS-777002"].status, "expired");
    const pending = await owner.data(owner.get("/api/org/verifications", { status: "pending" }));
    assert.deepEqual(pending, []);
  });

  test("the activity log filters by path, member and local day; members list", async () => {
    const owner = await inboxCaller(api);
    const page = async (query) =>
      owner.data(owner.get("/api/org/activity", { per_page: "100", ...query }));
    const all = await page({});
    assert.equal(all.length, 27);
    assert.ok(all.some((r) => r.actor.type === "api_key"));
    assert.ok(
      (await page({ search: "/api/wa/MESSAGES" })).every((r) => r.path === "/api/wa/messages"),
    );
    const yoga = await page({ user_id: "4" });
    assert.ok(yoga.length > 0 && yoga.every((r) => r.actor.name === "Yoga Pratama"));
    assert.deepEqual(await page({ date_from: "2999-01-01" }), []);
    assert.equal((await page({ date_to: "2999-01-01" })).length, 27);
    assertFailure(await owner.get("/api/org/activity", { date_from: "kemarin" }), 422, INVALID);

    const members = await owner.data(owner.get("/api/org/members"));
    assert.deepEqual(members[0], {
      user_id: "1",
      name: "Rina Kusumawati",
      email: "owner@demo.test",
    });
    assert.equal(members.length, 5);
  });
});
