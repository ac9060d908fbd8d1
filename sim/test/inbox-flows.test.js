import assert from "node:assert/strict";
import { afterEach, describe, test } from "node:test";
import { kind, openFeed } from "./support/feeds.js";
import {
  AGENT,
  CS,
  OWNER,
  SUPERVISOR,
  WAREHOUSE_AGENT,
  assertFailure,
  useSim,
} from "./support/sim.js";
import { NO_PERMISSION, SHOP, WAREHOUSE, chatsOf, inboxCaller } from "./inbox-support.js";

const api = useSim();
const feeds = [];

afterEach(() => {
  for (const feed of feeds.splice(0)) feed.close();
});

async function as(who) {
  return inboxCaller(api, { who });
}

async function feedOf(caller, path) {
  const feed = await openFeed(api, caller.token, path);
  feeds.push(feed);
  return feed;
}

const at = (chat) => ({ device_jid: SHOP, chat_jid: chat.chat_jid });

async function openChatHeldBy(caller, id) {
  return (await chatsOf(caller, { status: "open" })).find(
    (c) => c.assignee_id === id && c.transfer_to === "",
  );
}

describe("who may see a number", () => {
  test("a member limited to one number sees only that one, and is not a member of the other", async () => {
    const warehouse = await as(WAREHOUSE_AGENT);
    const devices = await warehouse.data(warehouse.get("/api/wa/devices"));
    assert.deepEqual(
      devices.map((d) => d.jid),
      [WAREHOUSE],
    );
    assertFailure(
      await warehouse.get("/api/wa/chats", { device_jid: SHOP }),
      404,
      "Nomor WhatsApp tidak ditemukan",
    );
    const owner = await as(OWNER);
    const members = async (device_jid) =>
      (await owner.data(owner.get("/api/wa/devices/members", { device_jid }))).map(
        (m) => m.user_id,
      );
    assert.deepEqual(await members(SHOP), ["1", "2", "3", "4"]);
    assert.deepEqual(await members(WAREHOUSE), ["1", "2", "3", "4", "5"]);
  });
});

describe("transfer", () => {
  test("the holder asks, only the colleague asked (or a supervisor) answers", async () => {
    const [owner, agent, supervisor, cs, warehouse] = await Promise.all(
      [OWNER, AGENT, SUPERVISOR, CS, WAREHOUSE_AGENT].map(as),
    );
    const ownersChat = await openChatHeldBy(owner, "1");
    const chat = await openChatHeldBy(cs, "4");
    const supervisorNotices = await feedOf(supervisor, "/api/notifications/ws");
    const csNotices = await feedOf(cs, "/api/notifications/ws");
    const transfer = (caller, json, target = chat) =>
      caller.send("POST", "/api/wa/chats/transfer", { ...at(target), ...json });
    const refusals = [
      [warehouse, { action: "request", to: "3" }, chat, 404, "Nomor WhatsApp tidak ditemukan"],
      [agent, { action: "request", to: "3" }, chat, 403, NO_PERMISSION],
      [
        cs,
        { action: "request", to: "3" },
        ownersChat,
        403,
        "Hanya pemegang chat yang bisa mengoper chat ini",
      ],
      [cs, { action: "request", to: "5" }, chat, 422, "Data yang diberikan tidak valid."],
      [cs, { action: "accept" }, chat, 409, "Tidak ada permintaan oper untuk chat ini"],
    ];
    for (const [caller, json, target, status, message] of refusals) {
      assertFailure(await transfer(caller, json, target), status, message);
    }

    const asked = await cs.data(transfer(cs, { action: "request", to: "3", reason: "grosir" }));
    assert.deepEqual([asked.assignee_id, asked.transfer_to], ["4", "3"]);
    const { frame: notice } = await supervisorNotices.next(() => true);
    assert.equal(notice.title, "Ada chat dioper ke Anda");
    assert.equal(notice.body, `Yoga Pratama meminta Anda mengambil chat dengan ${chat.name}.`);
    assert.equal(notice.data.i18n, "chat.hand_over.requested");
    assert.match(notice.data.url, /\/chats\?device=6281234567890%40s\.whatsapp\.net&chat=/);

    assertFailure(
      await transfer(cs, { action: "request", to: "1" }),
      409,
      "Chat ini masih menunggu jawaban oper sebelumnya",
    );
    assertFailure(
      await transfer(cs, { action: "accept" }),
      403,
      "Permintaan oper ini bukan untuk Anda",
    );
    const declined = await supervisor.data(transfer(supervisor, { action: "decline" }));
    assert.deepEqual([declined.assignee_id, declined.transfer_to], ["4", ""]);
    assert.equal((await csNotices.next(() => true)).frame.title, "Oper chat ditolak");

    await cs.data(transfer(cs, { action: "request", to: "1" }));
    await cs.data(transfer(cs, { action: "cancel" }));
    await cs.data(transfer(cs, { action: "request", to: "3" }));
    const accepted = await supervisor.data(transfer(supervisor, { action: "accept" }));
    assert.deepEqual([accepted.assignee_id, accepted.transfer_to], ["3", ""]);
    assertFailure(
      await transfer(cs, { action: "cancel" }),
      409,
      "Tidak ada permintaan oper untuk chat ini",
    );
    const notes = await cs.data(cs.get("/api/wa/chats/notes", at(chat)));
    assert.deepEqual(
      notes.slice(-6).map((n) => [n.via, n.user_id, n.assignee_id]),
      [
        ["requested", "4", "3"],
        ["declined", "3", "3"],
        ["requested", "4", "1"],
        ["canceled", "4", "1"],
        ["requested", "4", "3"],
        ["accepted", "3", "3"],
      ],
    );
  });

  test("an unanswered request runs out and the chat stays with its holder", async () => {
    await api.control("POST", "/inbox/timing", { transfer_expiry_ms: 100 });
    const cs = await as(CS);
    const chat = await openChatHeldBy(cs, "4");
    const feed = await feedOf(cs);
    const notices = await feedOf(cs, "/api/notifications/ws");
    await cs.data(
      cs.send("POST", "/api/wa/chats/transfer", { ...at(chat), action: "request", to: "3" }),
    );
    const expired = (f) => f.note.via === "expired" && f.note.chat_jid === chat.chat_jid;
    const { frame: note, index } = await feed.next(kind("note", expired));
    assert.deepEqual([note.note.user_id, note.note.assignee_name], ["", "Sinta Maharani"]);
    const { frame } = await feed.next(
      kind("chat", (f) => f.chat.chat_jid === chat.chat_jid),
      { from: index },
    );
    assert.deepEqual([frame.chat.assignee_id, frame.chat.transfer_to], ["4", ""]);
    const { frame: notice } = await notices.next((f) => f.data.params.room === chat.name);
    assert.equal(
      notice.body,
      `Sinta Maharani tidak menjawab tepat waktu; chat dengan ${chat.name} tetap di Anda.`,
    );
  });
});

describe("answering a held chat", () => {
  test("a colleague may only write notes; a supervisor may answer", async () => {
    const [owner, supervisor, cs] = await Promise.all([OWNER, SUPERVISOR, CS].map(as));
    const chat = await openChatHeldBy(owner, "1");
    const held = "Chat ini dipegang Rina Kusumawati. Kamu hanya bisa menulis catatan.";
    const later = new Date(Date.now() + 3_600_000).toISOString();
    assertFailure(
      await cs.send("POST", "/api/wa/messages", { ...at(chat), message: "Halo" }),
      403,
      held,
    );
    assertFailure(
      await cs.send("POST", "/api/wa/chats/scheduled", { ...at(chat), body: "x", send_at: later }),
      403,
      held,
    );
    assert.equal(
      (await cs.send("POST", "/api/wa/chats/notes", { ...at(chat), body: "Sudah saya cek" }))
        .status,
      200,
    );
    await supervisor.data(
      supervisor.send("POST", "/api/wa/messages", { ...at(chat), message: "Ok" }),
    );
    const after = (await chatsOf(owner)).find((c) => c.id === chat.id);
    assert.equal(after.assignee_id, "1", "answering does not take a held chat");
  });

  test("only the author deletes a note, whatever else they may do", async () => {
    const [owner, supervisor, cs] = await Promise.all([OWNER, SUPERVISOR, CS].map(as));
    const chat = await openChatHeldBy(cs, "4");
    const note = await cs.data(
      cs.send("POST", "/api/wa/chats/notes", { ...at(chat), body: "Minta diskon" }),
    );
    const del = (caller) => caller.send("DELETE", `/api/wa/chats/notes?id=${note.id}`);
    for (const caller of [supervisor, owner]) {
      assertFailure(await del(caller), 403, "Anda hanya bisa menghapus catatan sendiri");
    }
    assert.equal((await del(cs)).status, 200);
  });
});

describe("scheduled messages and the phone's connection", () => {
  test("a due message goes out in its author's name; offline it fails", async () => {
    const owner = await as(OWNER);
    const feed = await feedOf(owner);
    const [chat] = await chatsOf(owner, { assignee: "me" });
    const schedule = (body, ms) =>
      owner.data(
        owner.send("POST", "/api/wa/chats/scheduled", {
          ...at(chat),
          body,
          send_at: new Date(Date.now() + ms).toISOString(),
        }),
      );
    const entry = await schedule("Pengingat: pesanan siap diambil", 150);
    const { frame } = await feed.next(kind("message"));
    assert.deepEqual(
      [frame.message.text, frame.message.from_me, frame.message.sent_by_name],
      ["Pengingat: pesanan siap diambil", true, "Rina Kusumawati"],
    );
    const list = async () => owner.data(owner.get("/api/wa/chats/scheduled", at(chat)));
    assert.equal((await list()).find((s) => s.id === entry.id).status, "sent");
    const [newest] = await owner.data(owner.get("/api/wa/chats/messages", at(chat)));
    assert.equal(newest.message_id, frame.message.message_id);

    const late = await schedule("Tidak akan terkirim", 150);
    await api.control("POST", "/inbox/device", {
      device_jid: SHOP,
      connected: false,
      reason: "logged_out",
    });
    const { frame: device } = await feed.next(kind("device"));
    assert.deepEqual(device.device, { device_jid: SHOP, connected: false, reason: "logged_out" });
    const devices = await owner.data(owner.get("/api/wa/devices"));
    assert.equal(devices.find((d) => d.jid === SHOP).connected, false);
    assertFailure(
      await owner.send("POST", "/api/wa/messages", { ...at(chat), message: "Halo" }),
      409,
      "Nomor WhatsApp ini sedang tidak terhubung, pesan tidak bisa dikirim",
    );
    await new Promise((resolve) => setTimeout(resolve, 250));
    assert.equal((await list()).find((s) => s.id === late.id).status, "failed");
  });
});
