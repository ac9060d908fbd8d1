// The browser-mode bridge: its WebSocket protocol as the page speaks it, and who may use the
// host's loopback port at all.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { describe, test } from "node:test";
import { bridgeUrl, exchange } from "../support/bridge-exchange.js";
import { useBrowserSuite } from "../support/browser-suite.js";
import { rawRequest } from "../support/raw-http.js";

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

  test("only the page's own address with the secret reaches the page, its media and the bridge", async () => {
    const host = suite.host;
    const own = `127.0.0.1:${host.port}`;
    const origin = `http://${own}`;
    const secret = `k=${host.secret}`;
    const foreign = `pelaso.example:${host.port}`;
    const media = "/api/wa/media/none.jpg";
    const cases = [
      { what: "page", path: `/?${secret}`, headers: { Host: own }, status: 200 },
      {
        what: "page by name",
        path: `/index.html?a=1&${secret}`,
        headers: { Host: own },
        status: 200,
      },
      { what: "page without the secret", path: "/", headers: { Host: own }, status: 403 },
      { what: "page, wrong secret", path: "/?k=0123", headers: { Host: own }, status: 403 },
      { what: "page, foreign Host", path: `/?${secret}`, headers: { Host: foreign }, status: 403 },
      // The page's code: the same bytes as the executable's, for anyone who names the port.
      { what: "a file of the page", path: "/favicon.svg", headers: { Host: own }, status: 200 },
      { what: "file, foreign Host", path: "/favicon.svg", headers: { Host: foreign }, status: 403 },
      { what: "media without the secret", path: media, headers: { Host: own }, status: 403 },
      {
        what: "media, an old admission cookie",
        path: media,
        headers: { Host: own, Cookie: `pelaso_k=${host.secret}` },
        status: 403,
      },
      {
        what: "media from the page",
        path: media,
        headers: { Host: own, Referer: host.entryUrl },
        notStatus: 403,
      },
      {
        what: "media, Referer of another port",
        path: media,
        headers: { Host: own, Referer: `http://127.0.0.1:1/?${secret}` },
        status: 403,
      },
      {
        what: "bridge",
        path: `/__bridge?${secret}`,
        headers: { Host: own, Origin: origin },
        upgrade: true,
        status: 101,
      },
      {
        what: "bridge without the secret",
        path: "/__bridge",
        headers: { Host: own, Origin: origin, Referer: host.entryUrl },
        upgrade: true,
        status: 403,
      },
      {
        what: "bridge without Origin",
        path: `/__bridge?${secret}`,
        headers: { Host: own },
        upgrade: true,
        status: 403,
      },
      {
        what: "bridge from another origin",
        path: `/__bridge?${secret}`,
        headers: { Host: own, Origin: "http://127.0.0.1:1" },
        upgrade: true,
        status: 403,
      },
      {
        what: "bridge, foreign Host",
        path: `/__bridge?${secret}`,
        headers: { Host: foreign, Origin: origin },
        upgrade: true,
        status: 403,
      },
    ];
    for (const { what, path, headers, upgrade, status, notStatus } of cases) {
      const res = await rawRequest(host.port, path, headers, { upgrade });
      if (notStatus) assert.notEqual(res.status, notStatus, what);
      else assert.equal(res.status, status, what);
      if (res.status === 403) assert.equal(res.headers.connection, "close", what);
      assert.equal(res.headers["set-cookie"], undefined, what);
    }
  });

  test("the page's own requests carry the secret, and only to its own port", async () => {
    const page = await suite.openPage();
    const statuses = await page.evaluate(async (media) => {
      const plain = await fetch(media);
      const bare = await fetch(media, { referrerPolicy: "no-referrer" });
      return { plain: plain.status, bare: bare.status };
    }, "/api/wa/media/none.jpg");
    assert.notEqual(statuses.plain, 403, "the page's request");
    assert.equal(statuses.bare, 403, "the same request without the page's address");
  });

  test("another server on loopback that the same browser visits never sees the secret", async (t) => {
    const seen = [];
    const other = createServer((req, res) => {
      seen.push({ url: req.url, headers: req.headers });
      res.setHeader("Content-Type", "text/html");
      res.end('<!doctype html><title>other</title><img src="/pixel.png">');
    });
    await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
    t.after(() => {
      other.closeAllConnections();
      other.close();
    });
    const otherOrigin = `http://127.0.0.1:${other.address().port}`;

    // The page runs and talks to its host first, as a developer's does.
    const page = await suite.openPage();
    const answers = await page.evaluate(exchange, [
      bridgeUrl(suite.host),
      [{ id: 1, method: "Boot", args: [] }],
    ]);
    assert.equal(answers[1]?.ok, true, JSON.stringify(answers));
    // Then the same browser visits the other server: in another tab, and from the page itself.
    const tab = await suite.context.newPage();
    await tab.goto(`${otherOrigin}/tab`);
    await page.goto(`${otherOrigin}/from-the-page`);
    await page.goBack();
    await page.evaluate((url) => fetch(url, { mode: "no-cors" }).catch(() => {}), otherOrigin);

    assert.ok(seen.some((r) => r.url === "/tab") && seen.some((r) => r.url === "/from-the-page"));
    for (const request of seen) {
      assert.ok(!JSON.stringify(request).includes(suite.host.secret), JSON.stringify(request));
      assert.equal(request.headers.cookie, undefined, request.url);
    }
    const cookies = await suite.context.cookies();
    assert.deepEqual(cookies, [], "the browser keeps no cookie for the host");
  });

  test("a page of another origin in the same browser cannot open the bridge", async (t) => {
    // Another web server on loopback: even a page of it that knew the secret is stopped by the
    // Origin check.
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
