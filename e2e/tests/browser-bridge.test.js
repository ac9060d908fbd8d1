// The browser-mode bridge: its WebSocket protocol as the page speaks it, and who may use the
// host's loopback port at all.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { describe, test } from "node:test";
import { useBrowserSuite } from "../support/browser-suite.js";
import { rawRequest } from "../support/raw-http.js";

// Runs in the page: sends every message on one socket to the bridge and collects the answers by
// id; "refused" when the socket never opens.
function exchange([url, messages]) {
  return new Promise((resolve) => {
    const answers = {};
    const socket = new WebSocket(url);
    let opened = false;
    socket.onopen = () => {
      opened = true;
      for (const message of messages) socket.send(JSON.stringify(message));
      if (messages.length === 0) socket.close();
    };
    socket.onmessage = (event) => {
      const answer = JSON.parse(event.data);
      answers[answer.id] = answer;
      if (Object.keys(answers).length === messages.length) socket.close();
    };
    socket.onclose = () => resolve(opened ? answers : "refused");
  });
}

const bridgeUrl = (host) => `ws://127.0.0.1:${host.port}/__bridge`;

describe("browser mode: bridge protocol", () => {
  const suite = useBrowserSuite("bridge");

  test("answers each call by its id, unknown methods and bad arguments with a text", async () => {
    const failures = [
      { call: { id: 1, method: "Nope", args: [] }, error: "metode tidak dikenal: Nope" },
      {
        call: { id: "two", method: "Call", args: ["GET", "/api/auth/refresh", {}, ""] },
        error: "alamat API tidak diizinkan",
      },
      {
        call: { id: 3, method: "SelectOrg", args: [] },
        error: "argumen ke-1 untuk SelectOrg tidak valid",
      },
    ];
    const boot = { id: 4, method: "Boot", args: [] };
    const page = await suite.openPage();
    const answers = await page.evaluate(exchange, [
      bridgeUrl(suite.host),
      [...failures.map((c) => c.call), boot],
    ]);
    for (const { call, error } of failures) {
      assert.deepEqual(answers[call.id], { id: call.id, ok: false, error });
    }
    assert.equal(answers[boot.id]?.ok, true, JSON.stringify(answers[boot.id]));
    assert.equal(answers[boot.id].value.user, null);
  });

  test("the page runs under its content policy: no inline or outside script, bridge open", async () => {
    const response = await suite.page.goto(suite.host.entryUrl);
    const policy = response.headers()["content-security-policy"] ?? "";
    assert.match(policy, /script-src 'self'/);
    assert.match(policy, new RegExp(`connect-src 'self' ws://127\\.0\\.0\\.1:${suite.host.port}`));
    const seen = await suite.page.evaluate(async () => {
      const reports = [];
      document.addEventListener("securitypolicyviolation", (e) =>
        reports.push(e.effectiveDirective),
      );
      const script = document.createElement("script");
      script.textContent = "window.__inline = true";
      document.body.appendChild(script);
      const outside = document.createElement("script");
      outside.src = "http://127.0.0.1:1/x.js";
      document.body.appendChild(outside);
      while (reports.length < 2) await new Promise((r) => setTimeout(r, 20));
      return { reports: reports.sort(), inline: window.__inline === true };
    });
    assert.deepEqual(seen, { reports: ["script-src-elem", "script-src-elem"], inline: false });
    // The bridge socket is among the allowed connections.
    const answers = await suite.page.evaluate(exchange, [
      bridgeUrl(suite.host),
      [{ id: 1, method: "Boot", args: [] }],
    ]);
    assert.equal(answers[1]?.ok, true, JSON.stringify(answers));
  });
});

describe("browser mode: who may use the port", () => {
  const suite = useBrowserSuite("guard");

  // The cookie the entry address hands out, checked on the way.
  async function admissionCookie(host) {
    const entry = new URL(host.entryUrl);
    const res = await rawRequest(host.port, `/?${entry.searchParams}`, { Host: entry.host });
    assert.equal(res.status, 303);
    // Back to the page without the secret in the address.
    assert.equal(new URL(res.headers.location, host.origin).href, `${host.origin}/`);
    const cookie = res.headers["set-cookie"]?.[0] ?? "";
    assert.match(cookie, /HttpOnly/);
    return cookie.split(";")[0];
  }

  test("only the page's own address with the cookie reaches the page and the bridge", async () => {
    const host = suite.host;
    const own = `127.0.0.1:${host.port}`;
    const cookie = await admissionCookie(host);
    const origin = `http://${own}`;
    const cases = [
      { what: "page", path: "/", headers: { Host: own, Cookie: cookie }, status: 200 },
      { what: "page without cookie", path: "/", headers: { Host: own }, status: 403 },
      { what: "page, wrong secret", path: "/?k=0123", headers: { Host: own }, status: 403 },
      {
        what: "page, foreign Host",
        path: "/",
        headers: { Host: `pelaso.example:${host.port}`, Cookie: cookie },
        status: 403,
      },
      {
        what: "entry address, foreign Host",
        path: `/?k=${host.secret}`,
        headers: { Host: `pelaso.example:${host.port}` },
        status: 403,
      },
      {
        what: "bridge",
        path: "/__bridge",
        headers: { Host: own, Origin: origin, Cookie: cookie },
        upgrade: true,
        status: 101,
      },
      {
        what: "bridge without cookie",
        path: "/__bridge",
        headers: { Host: own, Origin: origin },
        upgrade: true,
        status: 403,
      },
      {
        what: "bridge without Origin",
        path: "/__bridge",
        headers: { Host: own, Cookie: cookie },
        upgrade: true,
        status: 403,
      },
      {
        what: "bridge from another origin",
        path: "/__bridge",
        headers: { Host: own, Origin: "http://127.0.0.1:1", Cookie: cookie },
        upgrade: true,
        status: 403,
      },
      {
        what: "bridge, foreign Host",
        path: "/__bridge",
        headers: { Host: `pelaso.example:${host.port}`, Origin: origin, Cookie: cookie },
        upgrade: true,
        status: 403,
      },
    ];
    for (const { what, path, headers, upgrade, status } of cases) {
      const res = await rawRequest(host.port, path, headers, { upgrade });
      assert.equal(res.status, status, what);
    }
  });

  test("a page of another origin in the same browser cannot open the bridge", async (t) => {
    // Another web server on loopback is the same site to the browser, so the admission cookie
    // travels with its requests: only the Origin check stands in the way.
    const other = createServer((_, res) => res.end("<!doctype html><title>other</title>"));
    await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
    t.after(() => {
      other.closeAllConnections();
      other.close();
    });

    const page = await suite.openPage();
    const args = [bridgeUrl(suite.host), []];
    assert.deepEqual(await page.evaluate(exchange, args), {}, "the page itself is let in");
    const elsewhere = [`http://127.0.0.1:${other.address().port}/`, "data:text/html,<p>x</p>"];
    for (const url of elsewhere) {
      await page.goto(url);
      assert.equal(await page.evaluate(exchange, args), "refused", url);
    }
  });
});
