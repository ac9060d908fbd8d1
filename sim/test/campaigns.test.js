import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { CAMPAIGN_TIMING, advanceBroadcast, plan } from "../src/routes/campaigns-clock.js";
import { advanceStory } from "../src/routes/stories.js";
import { SHOP, WAREHOUSE, inboxCaller } from "./inbox-support.js";
import { AGENT, assertFailure, useSim } from "./support/sim.js";

const api = useSim();
const T = CAMPAIGN_TIMING;

function draft(recipients, fields = {}) {
  return {
    id: "b",
    status: "running",
    pacing: null,
    known_only: false,
    ...fields,
    recipients: recipients.map((phone) => ({
      phone,
      name: "",
      status: "pending",
      ticks: "",
      error: "",
      sent_ms: null,
      due_ms: null,
      attempts: 0,
    })),
  };
}

describe("broadcast progress", () => {
  test("recipients go out one by one, fail or are skipped, then get their ticks", () => {
    const b = draft(["6281200000002", "6281200000099", "62812", "6281200000004"], {
      known_only: true,
    });
    plan(b, 0);
    const known = new Set(["6281200000002", "6281200000099"]);
    advanceBroadcast(b, T.send_ms, known);
    assert.deepEqual(
      b.recipients.map((r) => r.status),
      ["sent", "pending", "pending", "pending"],
    );
    assert.equal(b.status, "running");
    advanceBroadcast(b, 4 * T.send_ms + T.read_ms, known);
    assert.equal(b.status, "done");
    assert.deepEqual(
      b.recipients.map((r) => [r.status, r.ticks, r.error !== ""]),
      [
        ["sent", "read", false],
        ["failed", "", true],
        ["failed", "", true],
        ["skipped", "", true],
      ],
    );
  });

  test("a gradual broadcast sends only today's share now and plans the rest for later days", () => {
    const phones = Array.from({ length: 7 }, (_, i) => `62812000001${i}`);
    const pacing = {
      daily_min: 3,
      daily_max: 3,
      window_start: "00:00",
      window_end: "23:59",
      days: [0, 1, 2, 3, 4, 5, 6],
    };
    const b = draft(phones, { pacing });
    const noon = new Date(2026, 0, 5, 12).getTime();
    plan(b, noon);
    advanceBroadcast(b, noon + 10 * T.send_ms);
    assert.equal(b.recipients.filter((r) => r.status === "sent").length, 3);
    const later = b.recipients.filter((r) => r.status === "pending");
    assert.ok(
      later.every((r) => new Date(r.due_ms).getDate() > 5),
      "planned on later days",
    );
  });
});

describe("broadcast routes", () => {
  test("a broadcast runs, pauses, resumes, retries its failures, exports its media", async () => {
    const owner = await inboxCaller(api);
    const form = new FormData();
    const payload = {
      device_jid: SHOP,
      name: "Uji",
      text: "{Halo|Hai} {{nama|Kak}}",
      recipients: [
        { phone: "081200000001", name: "Budi" },
        { phone: "6281200000001", name: "Budi lagi" },
        { phone: "081200000099", name: "" },
      ],
    };
    form.set("payload", JSON.stringify(payload));
    form.set("file", new Blob([Buffer.from("gambar")], { type: "image/png" }), "promo.png");
    const res = await fetch(`${api.sim.url}/api/org/broadcasts`, {
      method: "POST",
      headers: { Authorization: `Bearer ${owner.token}`, "X-Organization": owner.org },
      body: form,
    });
    const created = (await res.json()).payload.data;
    assert.equal(created.total, 2, "numbers normalised and de-duplicated");
    assert.equal(created.status, "running");
    assert.equal(created.media_mime, "image/png");
    const media = await owner.get(`/api/org/broadcasts/${created.id}/media`);
    assert.equal(media.text, "gambar");

    const path = `/api/org/broadcasts/${created.id}`;
    await owner.data(owner.send("POST", `${path}/pause`));
    assert.equal((await owner.data(owner.get(path))).status, "paused");
    assertFailure(
      await owner.send("POST", `${path}/retry`),
      409,
      "Broadcast tidak bisa dikirim ulang sekarang",
    );
    await owner.data(owner.send("POST", `${path}/resume`));
    const b = api.sim.store.db.campaigns.broadcasts.find((x) => x.id === created.id);
    advanceBroadcast(b, Date.now() + 10 * T.send_ms);
    let detail = await owner.data(owner.get(path));
    assert.deepEqual([detail.status, detail.sent, detail.failed], ["done", 1, 1]);
    await owner.data(owner.send("POST", `${path}/retry`));
    advanceBroadcast(b, Date.now() + 10 * T.send_ms);
    detail = await owner.data(owner.get(path));
    assert.deepEqual([detail.status, detail.sent, detail.failed], ["done", 2, 0]);
    await owner.data(owner.send("DELETE", path));
    assert.equal((await owner.get(path)).status, 404);
  });

  test("bad requests are refused", async () => {
    const owner = await inboxCaller(api);
    const base = {
      device_jid: SHOP,
      name: "X",
      text: "Halo",
      recipients: [{ phone: "081200000001" }],
    };
    const pacing = {
      daily_min: 10,
      daily_max: 15,
      window_start: "09:00",
      window_end: "17:00",
      days: [1],
    };
    const cases = [
      [{ recipients: [] }, "recipients"],
      [{ label: "vip" }, "recipients"],
      [{ name: " " }, "name"],
      [{ pacing: { ...pacing, daily_min: -1 } }, "pacing.daily_min"],
      [{ pacing: { ...pacing, daily_max: 501 } }, "pacing.daily_min"],
      [{ pacing: { ...pacing, daily_min: 2.5 } }, "pacing.daily_min"],
      [{ pacing: { ...pacing, window_end: "08:00" } }, "pacing.window_end"],
      [{ pacing: { ...pacing, days: [] } }, "pacing.days"],
      [{ name_strip: Array(21).fill("x") }, "name_strip"],
    ];
    for (const [change, field] of cases) {
      const res = await owner.send("POST", "/api/org/broadcasts", { ...base, ...change });
      assert.equal(res.status, 422, JSON.stringify(change));
      assert.ok(res.body.errors[field], `${JSON.stringify(change)}: ${res.text}`);
    }
    const agent = await inboxCaller(api, { who: AGENT });
    assert.equal((await agent.get("/api/org/broadcasts")).status, 403);
  });

  test("a label audience takes the device's labelled private chats", async () => {
    const owner = await inboxCaller(api);
    const labelled = api.sim.store.inbox.chats.filter(
      (c) =>
        c.device_jid === SHOP && !c.chat_jid.endsWith("@g.us") && c.labels.includes("komplain"),
    );
    assert.ok(labelled.length > 0);
    const made = await owner.data(
      owner.send("POST", "/api/org/broadcasts", {
        device_jid: SHOP,
        name: "L",
        text: "Hai",
        label: "komplain",
      }),
    );
    assert.equal(made.total, labelled.length);
  });

  test("each number's chats carry the labels its label broadcasts can reach", async () => {
    const owner = await inboxCaller(api);
    const orgLabels = (await owner.data(owner.get("/api/org/chat-labels"))).map((l) => l.name);
    const reachable = {};
    for (const device of [SHOP, WAREHOUSE]) {
      const chats = await owner.data(owner.get("/api/wa/chats", { device_jid: device }));
      reachable[device] = new Set(
        chats.filter((c) => !c.chat_jid.endsWith("@g.us")).flatMap((c) => c.labels),
      );
      for (const label of orgLabels) {
        const res = await owner.send("POST", "/api/org/broadcasts", {
          device_jid: device,
          name: "L",
          text: "Hai",
          label,
        });
        if (reachable[device].has(label)) {
          assert.equal(res.status, 200, `${device} ${label}: ${res.text}`);
        } else {
          assert.equal(res.status, 422, `${device} ${label}`);
          assert.deepEqual(res.body.errors.recipients, ["Tidak ada penerima."]);
        }
      }
    }
    // The numbers differ: a label of the organisation is on one number's chats only.
    assert.ok(orgLabels.some((l) => reachable[SHOP].has(l) !== reachable[WAREHOUSE].has(l)));
  });

  test("preview fills the name after clean-up and picks spintax options", async () => {
    const owner = await inboxCaller(api);
    const data = await owner.data(
      owner.send("POST", "/api/org/broadcasts/preview", {
        text: "{Halo|Hai} {{nama|Kak}} \\{x\\}",
        name: "Customer - Iqbal Atmadja",
        name_strip: ["Customer - "],
        first_name_only: true,
      }),
    );
    assert.equal(data.name, "Iqbal");
    assert.deepEqual(data.samples, ["Halo Iqbal {x}", "Hai Iqbal {x}", "Halo Iqbal {x}"]);
  });
});

describe("stories", () => {
  test("a story goes scheduled → sending → sent and gathers views for 24 hours only", () => {
    const s = {
      status: "scheduled",
      scheduled_ms: 1000,
      sent_ms: null,
      viewers: ["1", "", "3"],
      views: [],
    };
    advanceStory(s, 1000);
    assert.equal(s.status, "sending");
    advanceStory(s, 1000 + T.story_post_ms + T.story_view_ms);
    assert.equal(s.status, "sent");
    assert.equal(s.views.length, 1);
    advanceStory(s, 10 * T.story_live_ms);
    assert.equal(s.views.length, 3);
  });

  test("posting, cancelling and deleting follow the story's state", async () => {
    const owner = await inboxCaller(api);
    const list = await owner.data(owner.get("/api/org/stories"));
    assert.ok(list.backgrounds.length > 0);
    const scheduled = list.stories.find((s) => s.status === "scheduled");
    assertFailure(
      await owner.send("DELETE", `/api/org/stories/${scheduled.id}`),
      409,
      "Story yang terjadwal atau sedang diposting tidak bisa dihapus",
    );
    await owner.data(owner.send("POST", `/api/org/stories/${scheduled.id}/cancel`));
    await owner.data(owner.send("DELETE", `/api/org/stories/${scheduled.id}`));

    assert.equal(
      (await owner.send("POST", "/api/org/stories", { device_jid: SHOP, text: " " })).status,
      422,
    );
    const far = new Date(Date.now() + 31 * 24 * 3600_000).toISOString();
    assert.equal(
      (
        await owner.send("POST", "/api/org/stories", {
          device_jid: SHOP,
          text: "x",
          scheduled_at: far,
        })
      ).status,
      422,
    );
    const posted = await owner.data(
      owner.send("POST", "/api/org/stories", { device_jid: SHOP, text: "Promo" }),
    );
    assert.equal(posted.status, "sending");
    const live = list.stories.find((s) => s.id === "st0001");
    const views = await owner.data(owner.get(`/api/org/stories/${live.id}/views`));
    assert.equal(views.length, live.views);
    assert.ok(views[0].viewed_at >= views.at(-1).viewed_at, "newest first");
  });
});
