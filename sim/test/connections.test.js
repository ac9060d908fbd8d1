import assert from "node:assert/strict";
import { afterEach, describe, test } from "node:test";
import { kind } from "./support/feeds.js";
import { AGENT, BATIK, KLINIK, OWNER, assertFailure, useSim } from "./support/sim.js";
import { NO_PERMISSION, SHOP, inboxCaller, withFeed } from "./inbox-support.js";

const api = useSim();
const open = [];
afterEach(() => {
  for (const caller of open.splice(0)) caller.feed.close();
});

const jids = async (caller) =>
  (await caller.data(caller.get("/api/wa/devices"))).map((d) => `${d.jid}:${d.connected}`);

describe("pairing and signing out", () => {
  test("a scanned code adds the number as connected and says so on the feed", async () => {
    const owner = await withFeed(api, OWNER);
    open.push(owner);
    const { qr } = await owner.data(owner.send("POST", "/api/wa/devices"));
    assert.match(qr, /^2@\S+,\S+$/);
    const [shown] = await api.control("GET", "/pairing");
    assert.equal(shown.qr, qr);
    assert.equal(shown.org_id, BATIK);

    // A code from an earlier pairing is no longer shown anywhere.
    const again = await owner.data(owner.send("POST", "/api/wa/devices"));
    assert.notEqual(again.qr, qr);
    const stale = await api.request("POST", "/__control/pairing/scan", { json: { qr } });
    assert.equal(stale.status, 404);

    const { device } = await api.control("POST", "/pairing/scan", {
      qr: again.qr,
      phone: "6281999000111",
    });
    assert.equal(device.jid, "6281999000111@s.whatsapp.net");
    const { frame } = await owner.feed.next(kind("device"));
    assert.deepEqual(frame.device, { device_jid: device.jid, connected: true, reason: "" });
    assert.ok((await jids(owner)).includes(`${device.jid}:true`));
    assert.deepEqual(await api.control("GET", "/pairing"), [], "a used pairing is gone");
  });

  test("the code changes every 20 seconds", async (t) => {
    t.mock.timers.enable({ apis: ["Date"], now: Date.now() });
    const owner = await inboxCaller(api);
    const { qr } = await owner.data(owner.send("POST", "/api/wa/devices"));
    t.mock.timers.tick(19_000);
    assert.equal((await api.control("GET", "/pairing"))[0].qr, qr);
    t.mock.timers.tick(1_000);
    const [later] = await api.control("GET", "/pairing");
    assert.notEqual(later.qr, qr);
    assert.equal(later.changes_in_ms, 20_000);
  });

  test("signing out drops the number with a logged_out frame; others may not", async () => {
    const owner = await withFeed(api, OWNER);
    open.push(owner);
    const agent = await inboxCaller(api, { who: AGENT });
    const path = `/api/wa/devices/${encodeURIComponent(SHOP)}`;
    assertFailure(await agent.send("DELETE", path), 403, NO_PERMISSION);
    assertFailure(await agent.send("POST", "/api/wa/devices"), 403, NO_PERMISSION);

    await owner.data(owner.send("DELETE", path));
    const { frame } = await owner.feed.next(kind("device"));
    assert.deepEqual(frame.device, { device_jid: SHOP, connected: false, reason: "logged_out" });
    assert.ok(!(await jids(owner)).some((j) => j.startsWith(SHOP)));
    assert.equal((await owner.send("DELETE", path)).status, 404);
    // Another organisation's number is not ours to sign out.
    const clinic = await inboxCaller(api, { org: KLINIK });
    assert.equal(
      (await clinic.send("DELETE", "/api/wa/devices/6285711223344%40s.whatsapp.net")).status,
      404,
    );
  });
});

describe("API keys", () => {
  test("the secret appears only when made; revoking keeps the key listed", async () => {
    const owner = await inboxCaller(api);
    const made = await owner.data(
      owner.send("POST", "/api/org/api-keys", { name: "zapier", scope: ["wa.read", "wa.send"] }),
    );
    assert.match(made.secret, /^sk_/);
    assert.deepEqual(made.scope, ["wa.read", "wa.send"]);
    const listed = await owner.data(owner.get("/api/org/api-keys"));
    const { secret, ...shown } = made;
    assert.deepEqual(listed[0], shown);
    assert.ok(listed.every((k) => !("secret" in k)));

    const renewed = await owner.data(
      owner.send("POST", `/api/org/api-keys/${made.id}/regenerate-secret`),
    );
    assert.notEqual(renewed.secret, made.secret);
    await owner.data(owner.send("DELETE", `/api/org/api-keys/${made.id}`));
    const after = (await owner.data(owner.get("/api/org/api-keys"))).find((k) => k.id === made.id);
    assert.ok(after.revoked_at !== "");
    const twice = await owner.send("POST", `/api/org/api-keys/${made.id}/regenerate-secret`);
    assert.equal(twice.status, 409);
  });

  test("names and scopes are checked; the other organisation's keys stay apart", async () => {
    const owner = await inboxCaller(api);
    for (const body of [
      { name: " ", scope: [] },
      { name: "x".repeat(101), scope: [] },
      { name: "ok", scope: ["wa.admin"] },
    ]) {
      assert.equal((await owner.send("POST", "/api/org/api-keys", body)).status, 422);
    }
    const empty = await owner.data(
      owner.send("POST", "/api/org/api-keys", { name: "a", scope: [] }),
    );
    assert.deepEqual(empty.scope, []);
    const clinic = await inboxCaller(api, { org: KLINIK });
    const theirs = await clinic.data(clinic.get("/api/org/api-keys"));
    assert.ok(!theirs.some((k) => k.id === empty.id));
    assert.equal((await clinic.send("DELETE", `/api/org/api-keys/${empty.id}`)).status, 404);
    const agent = await inboxCaller(api, { who: AGENT });
    assertFailure(await agent.get("/api/org/api-keys"), 403, NO_PERMISSION);
  });
});

describe("inbound webhooks", () => {
  const form = {
    name: "Pesanan",
    device_jid: SHOP,
    phone_path: "customer.phone, billing.phone",
    template: "Halo {{billing.first_name}}, pesanan #{{number}} ({{line_items.0.name}}){{nope}}",
    enabled: true,
  };
  const order = {
    number: 1042,
    billing: { first_name: "Sari", phone: "0812-3456-7890" },
    line_items: [{ name: "Batik Tulis" }],
  };

  test("the token appears on create and rotate only, and the old address stops working", async () => {
    const owner = await inboxCaller(api);
    const made = await owner.data(owner.send("POST", "/api/org/inbound-hooks", form));
    assert.equal(made.token_hint, made.token.slice(-4));
    const listed = (await owner.data(owner.get("/api/org/inbound-hooks"))).find(
      (h) => h.id === made.id,
    );
    assert.ok(!("token" in listed));

    const sent = await api.request("POST", `/api/hooks/${made.token}`, { json: order });
    assert.equal(sent.status, 200, sent.text);
    assert.deepEqual(sent.body.payload.data, {
      phone: "6281234567890",
      message: "Halo Sari, pesanan #1042 (Batik Tulis)",
    });

    const rotated = await owner.data(
      owner.send("POST", `/api/org/inbound-hooks/${made.id}/rotate`),
    );
    assert.notEqual(rotated.token, made.token);
    assert.equal(
      (await api.request("POST", `/api/hooks/${made.token}`, { json: order })).status,
      404,
    );
    const used = (await owner.data(owner.get("/api/org/inbound-hooks"))).find(
      (h) => h.id === made.id,
    );
    assert.equal(used.last_result, "Terkirim ke +6281234567890");

    const changed = await owner.data(
      owner.send("PUT", `/api/org/inbound-hooks/${made.id}`, { ...form, enabled: false }),
    );
    assert.equal(changed.enabled, false);
    assert.equal(
      (await api.request("POST", `/api/hooks/${rotated.token}`, { json: order })).status,
      409,
    );
    await owner.data(owner.send("DELETE", `/api/org/inbound-hooks/${made.id}`));
    assert.equal((await owner.send("DELETE", `/api/org/inbound-hooks/${made.id}`)).status, 404);
  });

  test("preview fills the template and finds the number by the first path that has one", async () => {
    const owner = await inboxCaller(api);
    const preview = (payload, phone_path = form.phone_path) =>
      owner.data(
        owner.send("POST", "/api/org/inbound-hooks/preview", {
          phone_path,
          template: form.template,
          payload,
        }),
      );
    assert.deepEqual(await preview(order), {
      phone: "6281234567890",
      message: "Halo Sari, pesanan #1042 (Batik Tulis)",
      error: "",
    });
    assert.equal(
      (await preview({ customer: { phone: "+62 857 1111 2222" } })).phone,
      "6285711112222",
    );
    const missing = await preview({ number: 1 }, "billing.phone");
    assert.equal(missing.error, "Nomor HP tidak ditemukan di billing.phone");
  });

  test("fields are checked, devices must be the organisation's", async () => {
    const owner = await inboxCaller(api);
    for (const change of [
      { name: "" },
      { device_jid: "6281398765432@s.whatsapp.net" },
      { phone_path: "" },
      { template: "t".repeat(4097) },
      { enabled: "ya" },
    ]) {
      const res = await owner.send("POST", "/api/org/inbound-hooks", { ...form, ...change });
      assert.equal(res.status, 422, JSON.stringify(change));
    }
  });
});
