import assert from "node:assert/strict";
import { createHash, createPublicKey, verify } from "node:crypto";
import { readFileSync } from "node:fs";
import { describe, test } from "node:test";
import { useSim } from "./support/sim.js";

const api = useSim();
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// The committed test key's public half, as builds take it: Base64 of the raw 32 bytes.
const rawKey = Buffer.from(
  readFileSync(
    new URL("../test-keys/update-manifest-test-key.pub", import.meta.url),
    "utf8",
  ).trim(),
  "base64",
);
const testKey = createPublicKey({
  key: Buffer.concat([Buffer.from("302a300506032b6570032100", "hex"), rawKey]),
  format: "der",
  type: "spki",
});

async function fetchBytes(url) {
  const res = await fetch(url);
  return { status: res.status, bytes: Buffer.from(await res.arrayBuffer()) };
}

async function download(url) {
  const res = await fetch(url);
  return { status: res.status, bytes: Buffer.from(await res.arrayBuffer()) };
}

describe("release manifest", () => {
  test("is public plain JSON naming an installer whose digest matches", async () => {
    const res = await api.request("GET", "/releases/latest.json");
    assert.equal(res.status, 200, res.text);
    assert.equal(res.headers.get("content-type"), "application/json");
    const manifest = res.body;
    assert.deepEqual(Object.keys(manifest).sort(), [
      "expires",
      "linux_sha256",
      "linux_url",
      "published",
      "sha256",
      "url",
      "version",
    ]);
    assert.equal(manifest.version, "0.4.0");
    assert.equal(manifest.url, `${api.sim.url}/releases/files/pelaso-chat-setup-0.4.0.exe`);
    const installer = await download(manifest.url);
    assert.equal(installer.status, 200);
    assert.ok(installer.bytes.length > 64 * 1024, "large enough to arrive in pieces");
    assert.equal(sha256(installer.bytes), manifest.sha256);
    const pkg = await download(manifest.linux_url);
    assert.equal(pkg.status, 200);
    assert.equal(sha256(pkg.bytes), manifest.linux_sha256);
    assert.notEqual(manifest.linux_sha256, manifest.sha256);
  });

  test("states its publication and expiry times as the control API says", async () => {
    const utc = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/;
    const now = Date.now();
    const fresh = (await api.request("GET", "/releases/latest.json")).body;
    assert.match(fresh.published, utc);
    assert.match(fresh.expires, utc);
    assert.ok(Date.parse(fresh.published) < now && Date.parse(fresh.expires) > now);
    const again = (await api.request("GET", "/releases/latest.json")).body;
    assert.equal(again.published, fresh.published, "the same manifest until it changes");

    const older = await api.control("POST", "/releases", { dates: "older" });
    assert.ok(Date.parse(older.published) < Date.parse(fresh.published));
    assert.ok(Date.parse(older.expires) > now, "older, yet not expired");
    const expired = await api.control("POST", "/releases", { dates: "expired" });
    assert.ok(Date.parse(expired.expires) < now);
    const missing = await api.control("POST", "/releases", { dates: "missing" });
    assert.ok(!("published" in missing) && !("expires" in missing));
    const back = await api.control("POST", "/releases", { dates: "fresh" });
    assert.equal(back.published, fresh.published);
  });

  test("states the digest as the control API says", async () => {
    const first = (await api.request("GET", "/releases/latest.json")).body;
    const right = first.sha256;
    const rightLinux = first.linux_sha256;
    const cases = [
      {
        digest: "upper",
        check: (m) => {
          assert.equal(m.sha256, right.toUpperCase());
          assert.equal(m.linux_sha256, rightLinux.toUpperCase());
        },
      },
      {
        digest: "wrong",
        check: (m) => {
          assert.match(m.sha256, /^[0-9a-f]{64}$/);
          assert.notEqual(m.sha256, right);
        },
      },
      {
        digest: "missing",
        check: (m) => assert.ok(!("sha256" in m) && !("linux_sha256" in m)),
      },
      { digest: "right", check: (m) => assert.equal(m.sha256, right) },
    ];
    for (const { digest, check } of cases) {
      const answered = await api.control("POST", "/releases", { digest });
      const served = (await api.request("GET", "/releases/latest.json")).body;
      assert.deepEqual(served, answered, digest);
      check(served);
    }
  });

  test("version and addresses can be set, and a reset restores them", async () => {
    await api.control("POST", "/releases", {
      version: "v1.2.3",
      linux_url: "https://dl.pelaso.test/p.deb",
      sha256: "ab",
    });
    const changed = (await api.request("GET", "/releases/latest.json")).body;
    assert.equal(changed.version, "v1.2.3");
    assert.equal(changed.url, `${api.sim.url}/releases/files/pelaso-chat-setup-v1.2.3.exe`);
    assert.equal(changed.linux_url, "https://dl.pelaso.test/p.deb");
    assert.equal(changed.sha256, "ab");

    await api.control("POST", "/reset");
    assert.equal((await api.control("GET", "/releases")).version, "0.4.0");
  });

  test("signs the manifest's exact bytes with the test key as the control API says", async () => {
    const manifestUrl = `${api.sim.url}/releases/latest.json`;
    const cases = [
      { signature: "right", status: 200, valid: true },
      { signature: "tampered", status: 200, valid: false },
      { signature: "other-key", status: 200, valid: false },
      { signature: "malformed", status: 200, valid: false },
      { signature: "missing", status: 404 },
    ];
    for (const { signature, status, valid } of cases) {
      await api.control("POST", "/releases", { signature, version: "0.5.1" });
      const manifest = await fetchBytes(manifestUrl);
      const sig = await fetchBytes(`${manifestUrl}.sig`);
      assert.equal(sig.status, status, signature);
      if (status !== 200) continue;
      const decoded = Buffer.from(sig.bytes.toString("utf8").trim(), "base64");
      const verifies = decoded.length === 64 && verify(null, manifest.bytes, testKey, decoded);
      assert.equal(verifies, valid, signature);
    }
    await api.control("POST", "/reset");
    const manifest = await fetchBytes(manifestUrl);
    const sig = await fetchBytes(`${manifestUrl}.sig`);
    assert.ok(verify(null, manifest.bytes, testKey, Buffer.from(sig.bytes.toString(), "base64")));
  });

  test("refuses bad control input", async () => {
    for (const body of [
      { digest: "nope" },
      { version: 4 },
      { signature: "nope" },
      { dates: "yesterday" },
      { linux_sha256: 1 },
    ]) {
      const res = await api.request("POST", "/__control/releases", { json: body });
      assert.equal(res.status, 400, JSON.stringify(body));
    }
  });

  test("status errors come from forced answers", async () => {
    await api.control("POST", "/force", { path: "/releases/latest.json", status: 503 });
    await api.control("POST", "/force", { path: "/releases/files/*", status: 404 });
    assert.equal((await api.request("GET", "/releases/latest.json")).status, 503);
    const file = await download(`${api.sim.url}/releases/files/pelaso-chat-setup-0.4.0.exe`);
    assert.equal(file.status, 404);
  });
});
