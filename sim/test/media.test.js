import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { describe, test } from "node:test";
import { BATIK, KLINIK, useSim } from "./support/sim.js";

const api = useSim();
const fixture = (name) => readFileSync(new URL(`../fixtures/media/${name}`, import.meta.url));
const PHOTO = fixture("foto-toko.jpg");

async function get(path, { token, org = BATIK, headers = {}, method = "GET" } = {}) {
  const sent = { ...headers };
  if (token) sent.Authorization = `Bearer ${token}`;
  if (org) sent["X-Organization"] = org;
  const res = await fetch(api.sim.url + path, { method, headers: sent });
  return { status: res.status, headers: res.headers, body: Buffer.from(await res.arrayBuffer()) };
}

async function upload(token, fields, file, org = BATIK) {
  const form = new FormData();
  for (const [name, value] of Object.entries(fields)) form.append(name, value);
  if (file) form.append("file", new Blob([file.bytes]), file.name);
  const res = await fetch(`${api.sim.url}/api/wa/media`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "X-Organization": org },
    body: form,
  });
  return { status: res.status, body: await res.json() };
}

describe("media files", () => {
  test("ranges: 206 with the asked bytes, 416 past the end, 200 for what is not one range", async () => {
    const { access_token: token } = await api.login();
    const size = PHOTO.length;
    const cases = [
      [undefined, 200, null, [0, size]],
      ["bytes=0-99", 206, `bytes 0-99/${size}`, [0, 100]],
      ["bytes=100-", 206, `bytes 100-${size - 1}/${size}`, [100, size]],
      ["bytes=-10", 206, `bytes ${size - 10}-${size - 1}/${size}`, [size - 10, size]],
      ["bytes=10-999999", 206, `bytes 10-${size - 1}/${size}`, [10, size]],
      [`bytes=${size}-`, 416, `bytes */${size}`, null],
      ["bytes=-0", 416, `bytes */${size}`, null],
      ["bytes=5-2", 200, null, [0, size]],
      ["bytes=0-1,5-6", 200, null, [0, size]],
      ["items=0-1", 200, null, [0, size]],
    ];
    for (const [range, status, contentRange, slice] of cases) {
      const headers = range ? { Range: range } : {};
      const res = await get("/api/wa/media/foto-toko.jpg", { token, headers });
      assert.equal(res.status, status, String(range));
      assert.equal(res.headers.get("content-range"), contentRange, String(range));
      assert.equal(res.headers.get("accept-ranges"), "bytes");
      if (slice) {
        assert.deepEqual(res.body, PHOTO.subarray(...slice), String(range));
        assert.equal(Number(res.headers.get("content-length")), slice[1] - slice[0]);
      } else {
        assert.equal(res.body.length, 0);
      }
    }
  });

  test("every kind is served with its own type, also under a seeded message's path", async () => {
    const { access_token: token } = await api.login();
    const cases = [
      ["/api/wa/media/foto-toko.jpg", "image/jpeg", "foto-toko.jpg"],
      ["/api/wa/media/stiker.webp", "image/webp", "stiker.webp"],
      ["/api/wa/media/video-produk.webm", "video/webm", "video-produk.webm"],
      ["/api/wa/media/pesan-suara.ogg", "audio/ogg", "pesan-suara.ogg"],
      ["/api/wa/media/brosur.pdf", "application/pdf", "brosur.pdf"],
      ["/api/wa/media/6281234567890/3EB0ABC.mp4", "video/webm", "video-produk.webm"],
      ["/api/wa/media/6281234567890/3EB0ABC.pdf", "application/pdf", "brosur.pdf"],
    ];
    for (const [path, type, file] of cases) {
      const res = await get(path, { token });
      assert.equal(res.status, 200, path);
      assert.equal(res.headers.get("content-type"), type, path);
      assert.deepEqual(res.body, fixture(file), path);
    }
    const head = await get("/api/wa/media/brosur.pdf", { token, method: "HEAD" });
    assert.equal(head.status, 200);
    assert.equal(Number(head.headers.get("content-length")), fixture("brosur.pdf").length);
  });

  test("?pace sends the same bytes in pieces, also for a range", async () => {
    const { access_token: token } = await api.login();
    const whole = await get("/api/wa/media/foto-toko.jpg?pace=512", { token });
    assert.deepEqual(whole.body, PHOTO);
    const part = await get("/api/wa/media/foto-toko.jpg?pace=512", {
      token,
      headers: { Range: "bytes=1000-" },
    });
    assert.equal(part.status, 206);
    assert.deepEqual(part.body, PHOTO.subarray(1000));
  });

  test("media needs a session, and a number of another organisation is not found", async () => {
    const { access_token: token } = await api.login();
    assert.equal((await get("/api/wa/media/foto-toko.jpg")).status, 401);
    const foreign = await get("/api/wa/media/6281398765432/3EB0ABC.jpg", { token, org: BATIK });
    assert.equal(foreign.status, 404);
    const own = await get("/api/wa/media/6281398765432/3EB0ABC.jpg", { token, org: KLINIK });
    assert.equal(own.status, 200);
  });
});

describe("media upload", () => {
  const DEVICE = "6281234567890@s.whatsapp.net";
  const CHAT = "6281122334455@s.whatsapp.net";

  test("stores the file and answers the message, whose media_url serves the same bytes", async () => {
    const { access_token: token } = await api.login();
    const res = await upload(
      token,
      { device_jid: DEVICE, chat_jid: CHAT, caption: " Batik baru " },
      { bytes: PHOTO, name: "katalog mei.jpg" },
    );
    assert.equal(res.status, 200, JSON.stringify(res.body));
    const message = res.body.payload.data;
    assert.equal(message.chat_jid, CHAT);
    assert.equal(message.from_me, true);
    assert.equal(message.text, " Batik baru ");
    assert.equal(message.media_type, "image");
    assert.match(message.media_url, /^\/api\/wa\/media\/up\d+-katalog_mei\.jpg$/);
    const stored = await get(message.media_url, { token });
    assert.deepEqual(stored.body, PHOTO);
    const elsewhere = await get(message.media_url, { token, org: KLINIK });
    assert.equal(elsewhere.status, 404, "an upload belongs to its organisation");
  });

  test("refuses a missing file or chat and an unknown number", async () => {
    const { access_token: token } = await api.login();
    const file = { bytes: Buffer.from("isi"), name: "a.txt" };
    const missingFile = await upload(token, { device_jid: DEVICE, chat_jid: CHAT });
    assert.equal(missingFile.status, 422);
    assert.deepEqual(Object.keys(missingFile.body.errors), ["file"]);
    const missingChat = await upload(token, { device_jid: DEVICE }, file);
    assert.deepEqual(Object.keys(missingChat.body.errors), ["chat_jid"]);
    const unknown = await upload(
      token,
      { device_jid: "62800@s.whatsapp.net", chat_jid: CHAT },
      file,
    );
    assert.equal(unknown.status, 404);
  });
});
