import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { AGENT, assertFailure, OWNER, rawHttp, useSim } from "./support/sim.js";

const api = useSim();
const me = (token) => api.request("GET", "/api/me", { token });
const refresh = (token) =>
  api.request("POST", "/api/auth/refresh", { headers: { Authorization: `Bearer ${token}` } });

describe("expiring access tokens", () => {
  test("expired access tokens are refused until a refresh", async () => {
    const owner = await api.login(OWNER);
    const agent = await api.login(AGENT);
    assert.deepEqual(await api.control("POST", "/tokens/expire"), { ok: true, expired: 2 });

    assertFailure(await me(owner.access_token), 401, "Unauthenticated.");
    assertFailure(await me(agent.access_token), 401, "Unauthenticated.");
    const res = await refresh(owner.refresh_token);
    assert.equal(res.status, 200);
    assert.equal((await me(res.body.payload.data.tokens.access_token)).status, 200);
  });

  test("one user's tokens can be expired alone", async () => {
    const owner = await api.login(OWNER);
    const agent = await api.login(AGENT);
    await api.control("POST", "/tokens/expire", { email: AGENT.email });
    assert.equal((await me(owner.access_token)).status, 200);
    assert.equal((await me(agent.access_token)).status, 401);

    const unknown = await api.request("POST", "/__control/tokens/expire", {
      json: { email: "nobody@demo.test" },
    });
    assert.equal(unknown.status, 404);
  });
});

describe("refresh behaviours", () => {
  const modes = [
    {
      rule: { mode: "status", status: 401 },
      check: (res) => assertFailure(res, 401, res.body.message),
      rotates: false,
    },
    {
      rule: { mode: "status", status: 201 },
      check: (res) => {
        assert.equal(res.status, 201);
        assert.ok(res.body.payload.data.tokens.access_token);
      },
      rotates: true,
    },
    {
      rule: { mode: "nopayload" },
      check: (res) => {
        assert.equal(res.status, 200);
        assert.ok(!("payload" in res.body));
      },
      rotates: false,
    },
    {
      rule: { mode: "invalid" },
      check: (res) => {
        assert.equal(res.status, 200);
        assert.equal(res.body, undefined, "body is not JSON");
      },
      rotates: false,
    },
  ];
  for (const { rule, check, rotates } of modes) {
    test(`${JSON.stringify(rule)} applies for the given number of refreshes`, async () => {
      const tokens = await api.login();
      await api.control("POST", "/refresh", { ...rule, times: 1 });
      check(await refresh(tokens.refresh_token));
      // Back to normal: the old token still works unless the odd answer rotated it.
      assert.equal((await refresh(tokens.refresh_token)).status, rotates ? 401 : 200);
    });
  }

  test("a refresh rule stays until set back to normal", async () => {
    const tokens = await api.login();
    await api.control("POST", "/refresh", { mode: "status", status: 500 });
    for (let i = 0; i < 3; i += 1) assert.equal((await refresh(tokens.refresh_token)).status, 500);
    await api.control("POST", "/refresh", { mode: "normal" });
    assert.equal((await refresh(tokens.refresh_token)).status, 200);
  });

  test("bad refresh rules are refused", async () => {
    for (const json of [{ mode: "sometimes" }, { mode: "status" }, { mode: "status", status: 7 }]) {
      const res = await api.request("POST", "/__control/refresh", { json });
      assert.equal(res.status, 400, JSON.stringify(json));
      assert.equal(typeof res.body.error, "string");
    }
  });
});

describe("forced answers", () => {
  const cases = [
    {
      name: "raw non-JSON body",
      rule: { status: 502, body: "<html>bad gateway</html>", content_type: "text/html" },
      check: (res) => {
        assert.equal(res.status, 502);
        assert.equal(res.text, "<html>bad gateway</html>");
        assert.equal(res.headers.get("content-type"), "text/html");
      },
    },
    {
      name: "JSON as given",
      rule: { json: { code: "ERROR", message: "tetap sukses", payload: { data: { x: 1 } } } },
      check: (res) => {
        assert.equal(res.status, 200);
        assert.deepEqual(res.body, {
          code: "ERROR",
          message: "tetap sukses",
          payload: { data: { x: 1 } },
        });
      },
    },
    {
      name: "status alone",
      rule: { status: 503 },
      check: (res) => assertFailure(res, 503, "Layanan sedang dalam pemeliharaan"),
    },
  ];
  for (const { name, rule, check } of cases) {
    test(`${name}, before authentication, for the next N requests`, async () => {
      await api.control("POST", "/force", { path: "/api/me", times: 2, ...rule });
      check(await me());
      check(await me());
      assertFailure(await me(), 401, "Unauthenticated.");
    });
  }

  test("rules narrow by method and widen by a trailing *, until cleared", async () => {
    const { access_token: token } = await api.login();
    await api.control("POST", "/force", { path: "/api/auth/logout", method: "get", status: 418 });
    await api.control("POST", "/force", { path: "/api/wa/*", status: 500 });
    assert.equal((await api.request("GET", "/api/wa/devices", { token })).status, 500);
    assert.equal((await api.request("GET", "/api/wa/anything/else")).status, 500);
    assert.equal((await me(token)).status, 200);
    assert.equal((await api.request("GET", "/api/auth/logout", { token })).status, 418);
    assert.equal((await api.request("POST", "/api/auth/logout", { token })).status, 200);

    await api.control("DELETE", "/force?path=/api/wa/*");
    assert.deepEqual(
      (await api.control("GET", "/force")).map((r) => r.path),
      ["/api/auth/logout"],
    );
    assert.equal((await api.request("GET", "/api/wa/devices")).status, 401);
  });
});

describe("delays", () => {
  // The timeout only stops a broken build from hanging; nothing here measures time.
  test(
    "a delayed answer waits, and clearing the delay releases it",
    { timeout: 20000 },
    async () => {
      const { access_token: token } = await api.login();
      await api.control("POST", "/delay", { path: "/api/me", ms: 600000 });
      let settled = false;
      const delayed = me(token).then((res) => {
        settled = true;
        return res;
      });
      // Once the request is logged it is inside the delay; other paths still answer.
      for (let polls = 0; (await api.control("GET", "/requests"))["/api/me"] !== 1; polls += 1) {
        assert.ok(polls < 1000, "the delayed request never arrived");
      }
      assert.equal((await api.request("GET", "/api/orgs", { token })).status, 200);
      assert.equal(settled, false);

      await api.control("DELETE", "/delay?path=/api/me");
      assert.equal((await delayed).status, 200);
      assert.equal((await me(token)).status, 200);
    },
  );

  test("a short delay for one request ends by itself", { timeout: 20000 }, async () => {
    await api.control("POST", "/delay", { path: "/api/me", ms: 20, times: 1 });
    assert.equal((await me()).status, 401);
    assert.deepEqual(await api.control("GET", "/delay"), []);
  });
});

describe("request log", () => {
  test("counts requests by path and logs them as they arrived", async () => {
    const { access_token: token } = await api.login();
    await me(token);
    await me(token);
    await api.request("GET", "/api/missing");
    const answer = await rawHttp(
      api.sim.port,
      "POST /api/wa/devices?z=1&a=%2B+x HTTP/1.1\r\n" +
        "X-Organization: org-1\r\n" +
        "Host: 127.0.0.1\r\n" +
        "accept: application/json\r\n" +
        "Content-Length: 7\r\n" +
        "Connection: close\r\n\r\n" +
        '{"a":1}',
    );
    // Pairing is a real route now: without a session it is refused, and still logged.
    assert.match(answer, /^HTTP\/1\.1 401/);

    assert.deepEqual(await api.control("GET", "/requests"), {
      "/api/auth/authenticate": 1,
      "/api/me": 2,
      "/api/missing": 1,
      "/api/wa/devices": 1,
    });
    const [entry] = await api.control("GET", "/requests/log?path=/api/wa/devices");
    assert.equal(entry.method, "POST");
    assert.equal(entry.query, "z=1&a=%2B+x");
    assert.deepEqual(entry.headers, [
      ["X-Organization", "org-1"],
      ["Host", "127.0.0.1"],
      ["accept", "application/json"],
      ["Content-Length", "7"],
      ["Connection", "close"],
    ]);
    assert.equal(entry.body, '{"a":1}');

    const last = await api.control("GET", "/requests/log?limit=2");
    assert.deepEqual(
      last.map((e) => e.path),
      ["/api/missing", "/api/wa/devices"],
    );
    await api.control("DELETE", "/requests");
    assert.deepEqual(await api.control("GET", "/requests"), {});
  });
});

describe("reset", () => {
  test("reset forgets tokens, rules, counts and settings", async () => {
    const { access_token: token } = await api.login();
    await api.control("POST", "/force", { path: "/api/orgs", status: 500 });
    await api.control("POST", "/refresh", { mode: "invalid" });
    await api.control("POST", "/config", { access_ttl_ms: 5000 });
    await api.control("POST", "/reset");

    assert.deepEqual(await api.control("GET", "/requests"), {});
    assert.equal((await me(token)).status, 401);
    assert.deepEqual(await api.control("GET", "/refresh"), { mode: "normal" });
    const fresh = await api.login();
    assert.equal(fresh.expires_in, 900);
    assert.equal(
      (await api.request("GET", "/api/orgs", { token: fresh.access_token })).status,
      200,
    );
  });

  test("the access lifetime can be changed at run time", async () => {
    await api.control("POST", "/config", { access_ttl_ms: 5000 });
    assert.equal((await api.login()).expires_in, 5);
  });
});
