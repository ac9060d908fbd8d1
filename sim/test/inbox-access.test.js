import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { KLINIK, assertFailure, useSim } from "./support/sim.js";
import { CLINIC, NO_PERMISSION, SHOP, asAgent, chatsOf, inboxCaller } from "./inbox-support.js";

const api = useSim();

describe("an agent who may only read", () => {
  test("reads the inbox", async () => {
    const agent = await asAgent(api);
    const [chat] = await chatsOf(agent);
    const chatQuery = { device_jid: SHOP, chat_jid: chat.chat_jid };
    const reads = [
      ["/api/wa/chats", { device_jid: SHOP }],
      ["/api/wa/chats/messages", chatQuery],
      ["/api/wa/chats/notes", chatQuery],
      ["/api/wa/chats/scheduled", chatQuery],
      ["/api/wa/chats/search", { device_jid: SHOP, q: "batik" }],
      ["/api/wa/chats/starred", { device_jid: SHOP }],
      ["/api/wa/devices/members", { device_jid: SHOP }],
      ["/api/wa/contacts", { device_jid: SHOP, search: "" }],
      ["/api/org/chat-labels", {}],
      ["/api/org/quick-replies", {}],
      ["/api/org/cs-settings", {}],
      ["/api/org/contacts/lookup", { phone: chat.chat_jid.split("@")[0] }],
    ];
    for (const [path, query] of reads) {
      const res = await agent.get(path, query);
      assert.equal(res.status, 200, `${path}: ${res.text}`);
    }
    for (const path of ["/api/wa/chats/read", "/api/wa/chats/viewing", "/api/wa/presence"]) {
      assert.equal((await agent.send("POST", path, chatQuery)).status, 200, path);
    }
  });

  test("is refused every change, and nothing changes", async () => {
    const agent = await asAgent(api);
    const [chat] = await chatsOf(agent);
    const target = { device_jid: SHOP, chat_jid: chat.chat_jid };
    const writes = [
      ["POST", "/api/wa/messages", { ...target, message: "Halo kak" }],
      ["PATCH", "/api/wa/chats/status", { ...target, status: "resolved" }],
      ["PATCH", "/api/wa/chats/pin", { ...target, pinned: true }],
      ["PATCH", "/api/wa/chats/labels", { ...target, labels: ["vip"] }],
      ["PATCH", "/api/wa/chats/assign", { ...target, assignee_id: "2" }],
      ["POST", "/api/wa/chats/transfer", { ...target, action: "request", to: "1" }],
      ["POST", "/api/wa/chats/notes", { ...target, body: "catatan" }],
      [
        "POST",
        "/api/wa/chats/scheduled",
        { ...target, body: "nanti", send_at: "2999-01-01T00:00:00Z" },
      ],
      ["PATCH", "/api/wa/messages/star", { id: "x", starred: true }],
      ["PUT", "/api/org/contacts", { phone: "6281200000001", name: "Baru" }],
    ];
    for (const [method, path, json] of writes) {
      assertFailure(await agent.send(method, path, json), 403, NO_PERMISSION);
    }
    for (const path of ["/api/wa/chats/notes?id=x", "/api/wa/chats/scheduled?id=x"]) {
      assertFailure(await agent.send("DELETE", path), 403, NO_PERMISSION);
    }
    const [after] = await chatsOf(agent);
    assert.deepEqual(after, chat);
  });
});

describe("numbers of another organisation", () => {
  test("are not found, whatever the route", async () => {
    const owner = await inboxCaller(api, { org: KLINIK });
    const cases = [
      () => owner.get("/api/wa/chats", { device_jid: SHOP }),
      () => owner.get("/api/wa/devices/members", { device_jid: SHOP }),
      () => owner.get("/api/wa/contacts", { device_jid: SHOP }),
      () =>
        owner.send("POST", "/api/wa/messages", {
          device_jid: SHOP,
          chat_jid: "1@s.whatsapp.net",
          message: "x",
        }),
    ];
    for (const call of cases) assertFailure(await call(), 404, "Nomor WhatsApp tidak ditemukan");
    assert.equal((await owner.get("/api/wa/chats", { device_jid: CLINIC })).status, 200);
  });
});
