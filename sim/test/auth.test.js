import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { AGENT, assertFailure, OWNER, useSim } from "./support/sim.js";

const api = useSim();
const UNAUTHENTICATED = "Unauthenticated.";

describe("authenticate", () => {
  for (const [who, fullName] of [
    [OWNER, "Rina Kusumawati"],
    [AGENT, "Dimas Prasetyo"],
  ]) {
    test(`signs in ${who.email} with tokens and the user`, async () => {
      const res = await api.request("POST", "/api/auth/authenticate", { json: who });
      assert.equal(res.status, 200);
      const { data, meta } = res.body.payload;
      assert.equal(meta, null);
      assert.equal(data.email, who.email);
      assert.equal(data.full_name, fullName);
      assert.equal(`${data.first_name} ${data.last_name}`, fullName);
      assert.equal(typeof data.id, "number");
      const { access_token: access, refresh_token: refresh } = data.tokens;
      assert.notEqual(access, refresh);
      for (const token of [access, refresh]) assert.match(token, /^(?=.*-)(?=.*_)[\w-]{40,}$/);

      const me = await api.request("GET", "/api/me", { token: access });
      assert.deepEqual(me.body.payload.data, {
        id: data.id,
        full_name: data.full_name,
        first_name: data.first_name,
        last_name: data.last_name,
        email: data.email,
      });
    });
  }

  const refusals = [
    {
      name: "wrong password",
      json: { ...OWNER, password: "demo-pelaso " },
      status: 401,
      message: "Email atau password salah",
    },
    {
      name: "unknown email",
      json: { email: "nobody@demo.test", password: "demo-pelaso" },
      status: 401,
      message: "Email atau password salah",
    },
    {
      name: "blanks around the email",
      json: { ...OWNER, email: " owner@demo.test " },
      status: 422,
      errors: { email: ["Format email tidak valid."] },
    },
    {
      name: "missing fields",
      json: {},
      status: 422,
      errors: { email: ["Email wajib diisi."], password: ["Password wajib diisi."] },
    },
    {
      name: "body that is not JSON",
      json: "{email:",
      status: 400,
      message: "Format JSON tidak valid",
    },
  ];
  for (const { name, json, status, message, errors } of refusals) {
    test(`refuses ${name}`, async () => {
      const res = await api.request("POST", "/api/auth/authenticate", { json });
      assertFailure(res, status, message ?? "Data yang diberikan tidak valid.");
      if (errors) assert.deepEqual(res.body.errors, errors);
    });
  }
});

describe("refresh", () => {
  const refresh = (token) =>
    api.request("POST", "/api/auth/refresh", {
      headers: token && { Authorization: `Bearer ${token}` },
    });

  test("rotates both tokens and retires the old pair", async () => {
    const first = await api.login();
    const res = await refresh(first.refresh_token);
    assert.equal(res.status, 200);
    const second = res.body.payload.data.tokens;
    assert.notEqual(second.access_token, first.access_token);
    assert.notEqual(second.refresh_token, first.refresh_token);

    assert.equal((await api.request("GET", "/api/me", { token: second.access_token })).status, 200);
    assertFailure(
      await api.request("GET", "/api/me", { token: first.access_token }),
      401,
      UNAUTHENTICATED,
    );
    assert.equal((await refresh(first.refresh_token)).status, 401);
    assert.equal(
      (await refresh(second.refresh_token)).status,
      200,
      "the new refresh token rotates again",
    );
  });

  test("refuses what is not a live refresh token", async () => {
    const tokens = await api.login();
    for (const token of [undefined, "no-such-token", tokens.access_token]) {
      const res = await refresh(token);
      assert.equal(res.status, 401, `token ${token}`);
      assert.ok(!("payload" in res.body));
    }
  });
});

describe("logout and feed tokens", () => {
  test("logout ends only that session", async () => {
    const ended = await api.login();
    const other = await api.login();
    const res = await api.request("POST", "/api/auth/logout", { token: ended.access_token });
    assert.equal(res.status, 200);

    assert.equal((await api.request("GET", "/api/me", { token: ended.access_token })).status, 401);
    const again = await api.request("POST", "/api/auth/refresh", {
      headers: { Authorization: `Bearer ${ended.refresh_token}` },
    });
    assert.equal(again.status, 401);
    assert.equal((await api.request("GET", "/api/me", { token: other.access_token })).status, 200);
  });

  test("ws-token hands out distinct feed tokens that need escaping and die with the session", async () => {
    assertFailure(await api.request("POST", "/api/auth/ws-token"), 401, UNAUTHENTICATED);
    const { access_token: access } = await api.login();
    const feed = [];
    for (let i = 0; i < 3; i += 1) {
      const res = await api.request("POST", "/api/auth/ws-token", { token: access });
      assert.equal(res.status, 200);
      feed.push(res.body.payload.data.access_token);
    }
    assert.equal(new Set(feed).size, 3);
    for (const token of feed) {
      assert.match(token, /\+/);
      assert.match(token, /\//);
      assert.match(token, /=$/);
      assert.ok(api.sim.store.sessions.feedSession(token));
    }
    await api.request("POST", "/api/auth/logout", { token: access });
    assert.equal(api.sim.store.sessions.feedSession(feed[0]), null);
  });
});
