import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { assertFailure, useSim } from "./support/sim.js";
import { SHOP, WAREHOUSE, chatsOf, inboxCaller } from "./inbox-support.js";

const api = useSim();
const INVALID = "Data yang diberikan tidak valid.";

describe("chat list", () => {
  test("filters by status, assignee, unanswered and label", async () => {
    const owner = await inboxCaller(api);
    const all = await chatsOf(owner);
    assert.equal(all.length, 30);
    assert.ok(all.some((c) => c.chat_jid.endsWith("@g.us")));
    const cases = [
      [{ status: "resolved" }, (c) => c.status === "resolved"],
      [
        { status: "open", assignee: "me" },
        (c) => c.status === "open" && (c.assignee_id === "1" || c.transfer_to === "1"),
      ],
      [{ status: "open", assignee: "none" }, (c) => c.status === "open" && c.assignee_id === ""],
      [{ status: "open", unanswered: "1" }, (c) => c.status === "open" && !c.last_from_me],
      [{ label: "komplain" }, (c) => c.labels.includes("komplain")],
    ];
    for (const [query, fits] of cases) {
      const got = await chatsOf(owner, query);
      const label = JSON.stringify(query);
      assert.ok(got.length > 0, label);
      assert.deepEqual(
        got.map((c) => c.id).sort(),
        all
          .filter(fits)
          .map((c) => c.id)
          .sort(),
        label,
      );
    }
  });

  test("pinned chats come first, then newest; oldest first on request; offset pages", async () => {
    const owner = await inboxCaller(api);
    const newest = await chatsOf(owner);
    const pinned = newest.filter((c) => c.pinned_at !== null);
    assert.equal(pinned.length, 2);
    assert.deepEqual(newest.slice(0, 2), pinned);
    const rest = newest.slice(2).map((c) => c.last_message_at);
    assert.deepEqual(rest, [...rest].sort().reverse());
    const oldest = (await chatsOf(owner, { sort: "oldest" })).map((c) => c.last_message_at);
    assert.deepEqual(oldest, [...oldest].sort());
    assert.deepEqual(await chatsOf(owner, { offset: "28" }), newest.slice(28));
    const bad = await owner.get("/api/wa/chats", { device_jid: SHOP, offset: "-5" });
    assertFailure(bad, 422, INVALID);
    assert.deepEqual(Object.keys(bad.body.errors), ["offset"]);
  });
});

describe("sending", () => {
  test("stores the message, updates the chat and gives an unassigned chat to the sender", async () => {
    const owner = await inboxCaller(api);
    const chat = (await chatsOf(owner, { status: "open", assignee: "none", unanswered: "1" }))[0];
    const target = { device_jid: SHOP, chat_jid: chat.chat_jid };
    const [quoted] = await owner.data(owner.get("/api/wa/chats/messages", target));
    const sent = await owner.data(
      owner.send("POST", "/api/wa/messages", {
        ...target,
        message: "Baik kak, @628111 sudah kami cek 🙏",
        reply_to_id: quoted.message_id,
        mentions: ["628111@s.whatsapp.net", "628999@s.whatsapp.net"],
      }),
    );
    const [newest] = await owner.data(owner.get("/api/wa/chats/messages", target));
    assert.equal(newest.message_id, sent.message_id);
    assert.equal(newest.from_me, true);
    assert.equal(newest.reply_to_id, quoted.message_id);
    assert.deepEqual(newest.mentions, ["@628111"]);
    assert.equal(newest.sent_by_name, "Rina Kusumawati");

    const after = (await chatsOf(owner)).find((c) => c.id === chat.id);
    assert.equal(after.last_text, "Baik kak, @628111 sudah kami cek 🙏");
    assert.equal(after.last_from_me, true);
    assert.equal(after.waiting_since, null);
    assert.equal(after.unread_count, 0);
    assert.equal(after.assignee_id, "1");
    const notes = await owner.data(owner.get("/api/wa/chats/notes", target));
    assert.equal(notes.at(-1).via, "reply");
  });

  test("a first message to a phone-book entry starts the chat", async () => {
    const owner = await inboxCaller(api);
    const book = await owner.data(owner.get("/api/wa/contacts", { device_jid: SHOP, search: "" }));
    const listed = new Set((await chatsOf(owner)).map((c) => c.chat_jid));
    const stranger = book.find((e) => !listed.has(e.jid) && e.name !== "");
    await owner.data(
      owner.send("POST", "/api/wa/messages", {
        device_jid: SHOP,
        chat_jid: stranger.jid,
        message: "Halo",
      }),
    );
    const chat = (await chatsOf(owner)).find((c) => c.chat_jid === stranger.jid);
    assert.equal(chat.name, stranger.name);
  });

  test("refusals", async () => {
    const owner = await inboxCaller(api);
    const [chat] = await chatsOf(owner);
    const send = (json) => owner.send("POST", "/api/wa/messages", json);
    const empty = await send({ device_jid: SHOP, chat_jid: chat.chat_jid, message: "  " });
    assertFailure(empty, 422, INVALID);
    assert.deepEqual(empty.body.errors, { message: ["Pesan wajib diisi."] });
    const mentions = await send({
      device_jid: SHOP,
      chat_jid: chat.chat_jid,
      message: "x",
      mentions: null,
    });
    assert.equal(mentions.status, 200, "null mentions read as none");
    assertFailure(
      await send({ device_jid: WAREHOUSE, chat_jid: chat.chat_jid, message: "Halo" }),
      409,
      "Nomor WhatsApp ini sedang tidak terhubung, pesan tidak bisa dikirim",
    );
  });
});

describe("chat actions", () => {
  test("labels: a list replaces the labels, an empty list clears them, null is refused", async () => {
    const owner = await inboxCaller(api);
    const chat = (await chatsOf(owner, { label: "komplain" }))[0];
    const set = (labels) =>
      owner.send("PATCH", "/api/wa/chats/labels", {
        device_jid: SHOP,
        chat_jid: chat.chat_jid,
        labels,
      });
    assert.deepEqual((await owner.data(set(["vip", " vip", "reseller"]))).labels, [
      "vip",
      "reseller",
    ]);
    assert.deepEqual((await owner.data(set([]))).labels, []);
    for (const labels of [null, undefined, "vip"]) {
      const res = await set(labels);
      assertFailure(res, 422, INVALID);
      assert.deepEqual(res.body.errors, { labels: ["Label harus berupa daftar teks."] });
    }
  });

  test("status, pin and assignment answer the changed chat", async () => {
    const owner = await inboxCaller(api);
    const chat = (await chatsOf(owner, { status: "open", unanswered: "1" })).find(
      (c) => !c.pinned_at,
    );
    const target = { device_jid: SHOP, chat_jid: chat.chat_jid };
    const resolved = await owner.data(
      owner.send("PATCH", "/api/wa/chats/status", { ...target, status: "resolved" }),
    );
    assert.equal(resolved.status, "resolved");
    assert.equal(resolved.waiting_since, null);
    const pinned = await owner.data(
      owner.send("PATCH", "/api/wa/chats/pin", { ...target, pinned: true }),
    );
    assert.ok(pinned.pinned_at);
    const assigned = await owner.data(
      owner.send("PATCH", "/api/wa/chats/assign", { ...target, assignee_id: "2" }),
    );
    assert.equal(assigned.assignee_id, "2");
    const unassigned = await owner.data(
      owner.send("PATCH", "/api/wa/chats/assign", { ...target, assignee_id: "" }),
    );
    assert.equal(unassigned.assignee_id, "");
    const notes = await owner.data(owner.get("/api/wa/chats/notes", target));
    assert.deepEqual(
      notes.slice(-2).map((n) => [n.kind, n.via, n.assignee_id]),
      [
        ["assign", "", "2"],
        ["assign", "", ""],
      ],
    );
    const stranger = await owner.send("PATCH", "/api/wa/chats/assign", {
      ...target,
      assignee_id: "99",
    });
    assertFailure(stranger, 422, INVALID);
  });

  test("transfer: request, then the target accepts; cancel without a request is refused", async () => {
    const owner = await inboxCaller(api);
    const chat = (await chatsOf(owner, { status: "open" })).find(
      (c) => c.assignee_id === "1" && !c.transfer_to,
    );
    const transfer = (json) =>
      owner.send("POST", "/api/wa/chats/transfer", {
        device_jid: SHOP,
        chat_jid: chat.chat_jid,
        ...json,
      });
    assertFailure(
      await transfer({ action: "cancel" }),
      409,
      "Tidak ada permintaan oper untuk chat ini",
    );
    const requested = await owner.data(
      transfer({ action: "request", to: "2", reason: "perlu dicek gudang" }),
    );
    assert.equal(requested.transfer_to, "2");
    const accepted = await owner.data(transfer({ action: "accept" }));
    assert.deepEqual([accepted.assignee_id, accepted.transfer_to], ["2", ""]);
    const notes = await owner.data(
      owner.get("/api/wa/chats/notes", { device_jid: SHOP, chat_jid: chat.chat_jid }),
    );
    assert.deepEqual(
      notes.slice(-2).map((n) => [n.via, n.assignee_name, n.body]),
      [
        ["requested", "Dimas Prasetyo", "perlu dicek gudang"],
        ["accepted", "Dimas Prasetyo", ""],
      ],
    );
    const res = await transfer({ action: "oper" });
    assertFailure(res, 422, INVALID);
  });
});

describe("notes and scheduled messages", () => {
  test("a note is added and deleted; assignment events stay", async () => {
    const owner = await inboxCaller(api);
    const chat = (await chatsOf(owner)).find((c) => c.assignee_id !== "");
    const target = { device_jid: SHOP, chat_jid: chat.chat_jid };
    const note = await owner.data(
      owner.send("POST", "/api/wa/chats/notes", { ...target, body: " Cek stok dulu " }),
    );
    assert.deepEqual([note.kind, note.body, note.user_id], ["note", "Cek stok dulu", "1"]);
    const del = (id) => owner.send("DELETE", `/api/wa/chats/notes?id=${id}`);
    assert.equal((await del(note.id)).status, 200);
    assertFailure(await del(note.id), 404, "Catatan tidak ditemukan");
    const event = (await owner.data(owner.get("/api/wa/chats/notes", target))).find(
      (n) => n.kind === "assign",
    );
    assertFailure(await del(event.id), 422, INVALID);
  });

  test("scheduling needs a future time; a cancelled message cannot be cancelled again", async () => {
    const owner = await inboxCaller(api);
    const [chat] = await chatsOf(owner);
    const target = { device_jid: SHOP, chat_jid: chat.chat_jid };
    const later = new Date(Date.now() + 3_600_000).toISOString();
    const entry = await owner.data(
      owner.send("POST", "/api/wa/chats/scheduled", {
        ...target,
        body: "Pengingat",
        send_at: later,
      }),
    );
    assert.deepEqual([entry.status, entry.send_at, entry.body], ["pending", later, "Pengingat"]);
    const past = await owner.send("POST", "/api/wa/chats/scheduled", {
      ...target,
      body: "x",
      send_at: "2020-01-01T00:00:00Z",
    });
    assert.deepEqual(past.body.errors, { send_at: ["Waktu kirim harus di masa depan."] });
    const cancel = () => owner.send("DELETE", `/api/wa/chats/scheduled?id=${entry.id}`);
    assert.equal((await cancel()).status, 200);
    assertFailure(await cancel(), 409, "Pesan terjadwal ini sudah dikirim atau dibatalkan");
    const list = await owner.data(owner.get("/api/wa/chats/scheduled", target));
    assert.equal(list.find((s) => s.id === entry.id).status, "canceled");
  });
});

describe("contacts", () => {
  test("a saved contact is found again with its custom data and message figures", async () => {
    const owner = await inboxCaller(api);
    const chat = (await chatsOf(owner)).find((c) => c.name.startsWith("Hartini"));
    const phone = chat.chat_jid.split("@")[0];
    const saved = await owner.data(
      owner.send("PUT", "/api/org/contacts", {
        phone,
        name: " Hartini ",
        email: "hartini@example.id",
        company: "Toko Hartini",
        tags: ["reseller", "solo"],
        notes: "Ambil tiap Senin\n",
        custom: { kota: "Solo", level: 2 },
      }),
    );
    const found = await owner.data(owner.get("/api/org/contacts/lookup", { phone }));
    assert.deepEqual(found, saved);
    assert.equal(found.name, "Hartini");
    assert.deepEqual(found.custom, { kota: "Solo", level: 2 });
    assert.equal(found.stats.message_count, 320);
    assert.equal(found.stats.last_chat_at, chat.last_message_at);

    const bad = await owner.send("PUT", "/api/org/contacts", { phone, email: "bukan-email" });
    assert.deepEqual(bad.body.errors, { email: ["Format email tidak valid."] });
    const unknown = await owner.data(
      owner.get("/api/org/contacts/lookup", { phone: "6281200000009" }),
    );
    assert.deepEqual([unknown.name, unknown.stats.message_count], ["", 0]);
  });

  test("a record past the field limits or with a number not in digits is refused at its field", async () => {
    const owner = await inboxCaller(api);
    const phone = "6281200000077";
    const cases = [
      [{ phone, name: "N".repeat(151) }, { name: ["Nama maksimal 150 karakter."] }],
      [{ phone, company: "P".repeat(151) }, { company: ["Perusahaan maksimal 150 karakter."] }],
      [
        { phone, email: `${"e".repeat(140)}@contoh.co.id` },
        { email: ["Email maksimal 150 karakter."] },
      ],
      [{ phone, notes: "c".repeat(5001) }, { notes: ["Catatan maksimal 5000 karakter."] }],
      [{ phone: "0812 3456 7890" }, { phone: ["Nomor telepon harus 8–15 digit angka."] }],
      [{ phone: "0812-3456-7890" }, { phone: ["Nomor telepon harus 8–15 digit angka."] }],
      [{ phone: "6281234" }, { phone: ["Nomor telepon harus 8–15 digit angka."] }],
    ];
    for (const [body, errors] of cases) {
      const answer = await owner.send("PUT", "/api/org/contacts", body);
      assert.equal(answer.status, 422, JSON.stringify(body).slice(0, 60));
      assert.deepEqual(answer.body.errors, errors);
    }
    // 150 characters, counted as characters (an emoji is one), are taken.
    const full = await owner.data(
      owner.send("PUT", "/api/org/contacts", { phone, name: "😀".repeat(150) }),
    );
    assert.equal([...full.name].length, 150);
  });
});
