import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { AGENT, CS, assertFailure, useSim } from "./support/sim.js";
import { NO_PERMISSION, SHOP, WAREHOUSE, inboxCaller } from "./inbox-support.js";

const api = useSim();
const storiesOf = (caller, device_jid = SHOP) =>
  caller.data(caller.get("/api/wa/stories", { device_jid }));

describe("contact stories", () => {
  test("the last 24 hours, newest first; a number that does not collect them says so", async () => {
    const agent = await inboxCaller(api, { who: AGENT });
    const { enabled, stories } = await storiesOf(agent);
    assert.equal(enabled, true);
    assert.ok(stories.length >= 5);
    const times = stories.map((s) => s.posted_at);
    assert.deepEqual(times, [...times].sort().reverse());
    assert.ok(!stories.some((s) => s.id === "st-old-1"), "a story older than a day is gone");
    assert.deepEqual(new Set(stories.map((s) => s.kind)), new Set(["text", "image", "video"]));
    assert.ok(stories.every((s) => !("media" in s) && !("device_jid" in s)));
    assert.deepEqual(await storiesOf(agent, WAREHOUSE), { enabled: false, stories: [] });

    // A story posted 24 hours ago runs out.
    await api.control("POST", "/stories", {
      device_jid: SHOP,
      text: "baru",
      sender_phone: "628111",
    });
    await api.control("POST", "/stories", { device_jid: SHOP, text: "lama", minutes_ago: 24 * 60 });
    const texts = (await storiesOf(agent)).stories.map((s) => s.text);
    assert.equal(texts[0], "baru");
    assert.ok(!texts.includes("lama"));
  });

  test("media: image and video bytes with ranges, a failure for a medium WhatsApp lost", async () => {
    const agent = await inboxCaller(api, { who: AGENT });
    const media = (id, headers) =>
      api.request("GET", `/api/wa/stories/media?id=${id}`, {
        token: agent.token,
        org: agent.org,
        headers,
      });
    const image = await media("st-sri-2");
    assert.equal(image.status, 200);
    assert.equal(image.headers.get("content-type"), "image/jpeg");
    const video = await media("st-joko-1", { Range: "bytes=0-9" });
    assert.equal(video.status, 206);
    assert.equal(video.headers.get("content-type"), "video/webm");
    assertFailure(await media("st-joko-2"), 502, "Media story tidak tersedia lagi di WhatsApp");
    assert.equal((await media("st-old-1")).status, 404);
  });

  test("a private reply lands in the contact's chat; hidden numbers and agents without reply may not", async () => {
    const cs = await inboxCaller(api, { who: CS });
    const sent = await cs.data(
      cs.send("POST", "/api/wa/stories/reply", { id: "st-sri-2", text: "Cantik sekali, Bu!" }),
    );
    assert.equal(sent.chat_jid, "6281311112222@s.whatsapp.net");
    const messages = await cs.data(
      cs.get("/api/wa/chats/messages", { device_jid: SHOP, chat_jid: sent.chat_jid }),
    );
    assert.equal(messages[0].text, "Cantik sekali, Bu!");
    assert.equal(messages[0].from_me, true);
    const chats = await cs.data(cs.get("/api/wa/chats", { device_jid: SHOP }));
    assert.equal(chats.find((c) => c.chat_jid === sent.chat_jid).name, "Bu Sri");

    const hidden = await cs.send("POST", "/api/wa/stories/reply", {
      id: "st-nadia-1",
      text: "Hai",
    });
    assert.equal(hidden.status, 422);
    const blank = await cs.send("POST", "/api/wa/stories/reply", { id: "st-sri-2", text: " " });
    assert.equal(blank.status, 422);
    const agent = await inboxCaller(api, { who: AGENT });
    assertFailure(
      await agent.send("POST", "/api/wa/stories/reply", { id: "st-sri-2", text: "Hai" }),
      403,
      NO_PERMISSION,
    );
  });
});
