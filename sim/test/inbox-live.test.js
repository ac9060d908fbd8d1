import assert from "node:assert/strict";
import { afterEach, describe, test } from "node:test";
import { kind, ofChat } from "./support/feeds.js";
import { CS, OWNER, SUPERVISOR, WAREHOUSE_AGENT, useSim } from "./support/sim.js";
import { SHOP, WAREHOUSE, chatsOf, withFeed } from "./inbox-support.js";

const api = useSim();
const open = [];

afterEach(() => {
  for (const caller of open.splice(0)) caller.feed.close();
});

async function listening(who) {
  const caller = await withFeed(api, who);
  open.push(caller);
  return caller;
}

// Something only the warehouse number's readers hear: once it has arrived, any
// frame sent to them before it has arrived too.
async function sentinel(caller) {
  const chat_jid = `sentinel-${Date.now()}@s.whatsapp.net`;
  await api.control("POST", "/inbox/typing", { device_jid: WAREHOUSE, chat_jid, typing: true });
  const { index } = await caller.feed.next(ofChat(chat_jid));
  return caller.feed.frames.slice(0, index);
}

const at = (device_jid, chat) => ({ device_jid, chat_jid: chat.chat_jid });

describe("a sent text", () => {
  test("reaches every reader of the number in order, each with their own unread count", async () => {
    await api.control("POST", "/inbox/timing", { receipt_delivered_ms: 20, receipt_read_ms: 60 });
    const [owner, cs, warehouse] = [
      await listening(OWNER),
      await listening(CS),
      await listening(WAREHOUSE_AGENT),
    ];
    const waiting = (await chatsOf(owner, { status: "open", assignee: "none" })).find(
      (c) => c.unread_count > 0,
    );
    const where = at(SHOP, waiting);
    const { message_id } = await cs.data(
      cs.send("POST", "/api/wa/messages", { ...where, message: "Siap kak, kami cek dulu 🙏" }),
    );

    for (const [caller, unread] of [
      [owner, waiting.unread_count],
      [cs, 0],
    ]) {
      const { frame: read, index: end } = await caller.feed.next(
        kind("receipt", (f) => f.receipt.status === "read"),
      );
      assert.deepEqual(read.receipt, { ...where, message_ids: [message_id], status: "read" });
      const frames = caller.feed.frames.slice(0, end + 1).filter(ofChat(waiting.chat_jid));
      assert.deepEqual(
        frames.map((f) => [f.kind, f.receipt?.status]),
        [
          ["message", undefined],
          ["note", undefined],
          ["chat", undefined],
          ["receipt", "delivered"],
          ["receipt", "read"],
        ],
      );
      const [message, note, chat] = frames;
      assert.equal(message.message.message_id, message_id);
      assert.equal(message.message.device_jid, SHOP);
      assert.deepEqual(
        [message.message.from_me, message.message.sent_by_name, message.message.status],
        [true, "Yoga Pratama", ""],
      );
      assert.deepEqual([note.note.via, note.note.assignee_id, note.deleted], ["reply", "4", false]);
      assert.deepEqual([chat.chat.assignee_id, chat.chat.unread_count], ["4", unread]);
    }
    assert.deepEqual(await sentinel(warehouse), [], "no frame for a user without the number");

    const [newest] = await owner.data(owner.get("/api/wa/chats/messages", where));
    assert.deepEqual([newest.message_id, newest.status], [message_id, "read"]);
  });

  test("sent media is announced like text, with its tag in the stored text", async () => {
    const owner = await listening(OWNER);
    const form = new FormData();
    form.set("device_jid", SHOP);
    form.set("chat_jid", "6281122334455@s.whatsapp.net");
    form.set("caption", "Katalog Mei");
    form.set("file", new Blob([Buffer.from("isi")]), "katalog.pdf");
    const res = await fetch(`${api.sim.url}/api/wa/media`, {
      method: "POST",
      headers: { Authorization: `Bearer ${owner.token}`, "X-Organization": owner.org },
      body: form,
    });
    const answer = (await res.json()).payload.data;
    const { frame } = await owner.feed.next(kind("message"));
    assert.deepEqual(
      [frame.message.id, frame.message.text, frame.message.media_type, frame.message.media_url],
      [answer.id, "[document] Katalog Mei", "document", answer.media_url],
    );
    const { frame: chat } = await owner.feed.next(kind("chat"));
    assert.deepEqual([chat.chat.last_text, chat.chat.assignee_id], ["[document] Katalog Mei", "1"]);
  });
});

describe("colleagues", () => {
  test("see who views or types, but not themselves; a read mark answers only the reader", async () => {
    const owner = await listening(OWNER);
    const supervisor = await listening(SUPERVISOR);
    const chat = (await chatsOf(owner)).find((c) => c.unread_count > 0);
    const where = at(SHOP, chat);
    await supervisor.data(
      supervisor.send("POST", "/api/wa/chats/viewing", { ...where, typing: true }),
    );
    const { frame } = await owner.feed.next(kind("viewer"));
    assert.deepEqual(frame.viewer, {
      ...where,
      user_id: "3",
      name: "Sinta Maharani",
      typing: true,
      leaving: false,
    });

    await owner.data(owner.send("POST", "/api/wa/chats/read", where));
    const { frame: read } = await owner.feed.next(kind("chat"));
    assert.deepEqual([read.chat.chat_jid, read.chat.unread_count], [chat.chat_jid, 0]);
    await owner.data(owner.send("POST", "/api/wa/chats/viewing", { ...where, leaving: true }));
    const { index } = await supervisor.feed.next(kind("viewer"));
    assert.deepEqual(
      supervisor.feed.frames.slice(0, index + 1).map((f) => [f.kind, f.viewer?.user_id]),
      [["viewer", "1"]],
      "only the owner's viewer frame: no own frame, no chat frame of the owner's read mark",
    );
    const unread = async (caller) =>
      (await chatsOf(caller)).find((c) => c.id === chat.id).unread_count;
    assert.deepEqual([await unread(owner), await unread(supervisor)], [0, chat.unread_count]);
  });

  test("chat actions and notes are announced to the others", async () => {
    const supervisor = await listening(SUPERVISOR);
    const cs = await listening(CS);
    const chat = (await chatsOf(cs, { status: "open" })).find((c) => !c.pinned_at);
    const where = at(SHOP, chat);
    const cases = [
      ["PATCH", "/api/wa/chats/pin", { pinned: true }, (c) => c.pinned_at !== null],
      ["PATCH", "/api/wa/chats/labels", { labels: ["vip"] }, (c) => c.labels[0] === "vip"],
      ["PATCH", "/api/wa/chats/assign", { assignee_id: "4" }, (c) => c.assignee_id === "4"],
      ["PATCH", "/api/wa/chats/status", { status: "resolved" }, (c) => c.status === "resolved"],
    ];
    for (const [method, path, json, changed] of cases) {
      const from = cs.feed.frames.length;
      const answer = await supervisor.data(supervisor.send(method, path, { ...where, ...json }));
      assert.ok(changed(answer), path);
      const { frame } = await cs.feed.next(kind("chat"), { from });
      assert.ok(changed(frame.chat), path);
    }
    const assigned = cs.feed.frames.find(kind("note", (f) => f.note.kind === "assign"));
    assert.deepEqual([assigned.note.assignee_name, assigned.note.user_id], ["Yoga Pratama", "3"]);

    const note = await cs.data(cs.send("POST", "/api/wa/chats/notes", { ...where, body: "Cek" }));
    const added = await supervisor.feed.next(kind("note", (f) => f.note.id === note.id));
    assert.deepEqual([added.frame.deleted, added.frame.note.chat_jid], [false, chat.chat_jid]);
    assert.equal((await cs.send("DELETE", `/api/wa/chats/notes?id=${note.id}`)).status, 200);
    const gone = await supervisor.feed.next(
      kind("note", (f) => f.deleted),
      { from: added.index },
    );
    assert.equal(gone.frame.note.id, note.id);
  });
});

describe("a customer writes (control API)", () => {
  test("the chat reopens, waits from the first unanswered message and counts unread", async () => {
    const owner = await listening(OWNER);
    const cs = await listening(CS);
    const [resolved] = await chatsOf(owner, { status: "resolved" });
    const write = (text) => api.control("POST", "/inbox/incoming", { ...at(SHOP, resolved), text });

    const first = await write("Kak, barangnya belum sampai");
    const second = await write("Mohon dicek ya");
    for (const caller of [owner, cs]) {
      const { frame } = await caller.feed.next(kind("message"));
      assert.deepEqual(
        [frame.chat_name, frame.message.from_me, frame.message.text],
        [resolved.name, false, "Kak, barangnya belum sampai"],
      );
      await caller.feed.next(kind("chat", (f) => f.chat.unread_count === 2));
      const [after1, after2] = caller.feed.frames.filter(kind("chat")).map((f) => f.chat);
      assert.deepEqual(
        [after1.status, after1.unread_count, after1.waiting_since],
        ["open", 1, first.message.sent_at],
      );
      assert.deepEqual(
        [after2.unread_count, after2.waiting_since, after2.last_text],
        [2, first.message.sent_at, second.message.text],
      );
    }
    const listed = (await chatsOf(cs, { status: "open", unanswered: "1" })).find(
      (c) => c.id === resolved.id,
    );
    assert.equal(listed.unread_count, 2);
  });

  test("a new number starts a chat; media may arrive without its address at first", async () => {
    const owner = await listening(OWNER);
    const where = { device_jid: SHOP, chat_jid: "6289912345678@s.whatsapp.net" };
    const { message, chat } = await api.control("POST", "/inbox/incoming", {
      ...where,
      name: "Pembeli Baru",
      media_type: "image",
      text: "Yang ini ada?",
      media_after_ms: 50,
    });
    assert.deepEqual(
      [chat.name, chat.unread_count, message.text, message.media_url],
      ["Pembeli Baru", 1, "[image] Yang ini ada?", ""],
    );
    const { frame } = await owner.feed.next(kind("message"));
    assert.equal(frame.chat_name, "Pembeli Baru");
    await new Promise((resolve) => setTimeout(resolve, 80));
    const [stored] = await owner.data(owner.get("/api/wa/chats/messages", where));
    assert.match(stored.media_url, /^\/api\/wa\/media\/6281234567890\/[0-9A-F]+\.jpg$/);
    const media = await fetch(api.sim.url + stored.media_url, {
      headers: { Authorization: `Bearer ${owner.token}`, "X-Organization": owner.org },
    });
    assert.equal(media.headers.get("content-type"), "image/jpeg");
  });
});

describe("phone-side levers (control API)", () => {
  test("a group member writes; receipts and presence reach the readers as given", async () => {
    const owner = await listening(OWNER);
    const group = (await chatsOf(owner)).find((c) => c.chat_jid.endsWith("@g.us"));
    const where = at(SHOP, group);
    const [member] = await owner.data(owner.get("/api/wa/chats/participants", where));
    const { message } = await api.control("POST", "/inbox/incoming", { ...where, text: "Siap" });
    assert.deepEqual([message.sender_jid, message.sender_name], [member.jid, member.name]);

    const { message_id } = await owner.data(
      owner.send("POST", "/api/wa/messages", { ...where, message: "Baik" }),
    );
    const { found } = await api.control("POST", "/inbox/receipt", {
      ...where,
      message_ids: [message_id, "UNKNOWN"],
      status: "failed",
    });
    assert.deepEqual(found, [message_id]);
    const { frame } = await owner.feed.next(kind("receipt", (f) => f.receipt.status === "failed"));
    assert.deepEqual(frame.receipt.message_ids, [message_id, "UNKNOWN"]);
    const [newest] = await owner.data(owner.get("/api/wa/chats/messages", where));
    assert.equal(newest.status, "failed");

    const presence = { device_jid: SHOP, jid: member.jid, online: true, last_seen: null };
    assert.deepEqual(await api.control("POST", "/inbox/presence", presence), { ok: true, sent: 1 });
    assert.deepEqual((await owner.feed.next(kind("presence"))).frame.presence, presence);
  });
});
