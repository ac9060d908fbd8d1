import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { AGENT, assertFailure, BATIK, KLINIK, OWNER, useSim } from "./support/sim.js";

const api = useSim();
const NO_ORG_ACCESS = "Anda tidak memiliki akses ke organisasi ini";

describe("access tokens", () => {
  test("API routes refuse a missing or wrong Authorization", async () => {
    const tokens = await api.login();
    const cases = [
      ["none", {}],
      ["unknown bearer token", { Authorization: "Bearer abc-def_ghi" }],
      ["refresh token as access token", { Authorization: `Bearer ${tokens.refresh_token}` }],
      ["another scheme", { Authorization: `Basic ${tokens.access_token}` }],
    ];
    for (const [name, headers] of cases) {
      for (const path of ["/api/me", "/api/orgs", "/api/wa/devices"]) {
        const res = await api.request("GET", path, { headers, org: BATIK });
        assert.equal(res.status, 401, `${name} ${path}`);
        assertFailure(res, 401, "Unauthenticated.");
      }
    }
  });
});

describe("organisations", () => {
  test("the owner gets both organisations with every permission", async () => {
    const { access_token: token } = await api.login(OWNER);
    // A stray X-Organization does not narrow the list.
    const res = await api.request("GET", "/api/orgs", { token, org: "not-an-org" });
    assert.equal(res.status, 200);
    const orgs = res.body.payload.data;
    assert.deepEqual(
      orgs.map((o) => [o.id, o.name, o.is_owner]),
      [
        [BATIK, "Toko Batik Sekar", true],
        [KLINIK, "Klinik Sehat Sentosa", true],
      ],
    );
    for (const org of orgs) {
      assert.equal(org.permissions.length, 14);
      assert.ok(org.permissions.includes("org.auto-reply.manage"));
      assert.ok(org.permissions.includes("org.api-key.manage"));
    }
  });

  test("the agent gets one organisation with read access only", async () => {
    const { access_token: token } = await api.login(AGENT);
    const res = await api.request("GET", "/api/orgs", { token });
    assert.deepEqual(res.body.payload.data, [
      { id: BATIK, name: "Toko Batik Sekar", is_owner: false, permissions: ["org.chat.read"] },
    ]);
  });
});

describe("devices and X-Organization", () => {
  const cases = [
    { who: OWNER, org: BATIK, status: 200 },
    { who: OWNER, org: KLINIK, status: 200 },
    { who: AGENT, org: BATIK, status: 200 },
    { who: AGENT, org: KLINIK, status: 403 },
    { who: OWNER, org: undefined, status: 403 },
    { who: OWNER, org: "00000000-0000-0000-0000-000000000000", status: 403 },
  ];
  for (const { who, org, status } of cases) {
    test(`${who.email} with X-Organization ${org ?? "(none)"} gets ${status}`, async () => {
      const { access_token: token } = await api.login(who);
      const res = await api.request("GET", "/api/wa/devices", { token, org });
      if (status !== 200) {
        assertFailure(res, status, NO_ORG_ACCESS);
        return;
      }
      assert.equal(res.status, 200);
      const devices = res.body.payload.data;
      assert.equal(devices.length, 2);
      assert.deepEqual(
        devices.map((d) => d.connected),
        [true, false],
      );
      for (const d of devices) {
        assert.deepEqual(Object.keys(d).sort(), [
          "connected",
          "jid",
          "name",
          "push_name",
          "relay_active",
          "relays",
        ]);
        assert.match(d.jid, /^62\d{9,12}@s\.whatsapp\.net$/);
        for (const r of d.relays) assert.deepEqual(Object.keys(r).sort(), ["id", "label"]);
      }
    });
  }

  test("each organisation lists its own numbers", async () => {
    const { access_token: token } = await api.login(OWNER);
    const jids = async (org) =>
      (await api.request("GET", "/api/wa/devices", { token, org })).body.payload.data.map(
        (d) => d.jid,
      );
    const [batik, klinik] = [await jids(BATIK), await jids(KLINIK)];
    assert.equal(batik.filter((j) => klinik.includes(j)).length, 0);
  });
});

describe("unknown routes", () => {
  test("unknown paths answer 404 and known paths with another method 405", async () => {
    const { access_token: token } = await api.login();
    for (const options of [{}, { token }]) {
      assertFailure(await api.request("GET", "/api/nope", options), 404, "Halaman tidak ditemukan");
      assertFailure(await api.request("GET", "/", options), 404, "Halaman tidak ditemukan");
      assertFailure(await api.request("DELETE", "/api/me", options), 405, "Metode tidak diizinkan");
    }
  });
});
