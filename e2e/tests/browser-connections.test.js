// Browser mode's loopback port under a flood of connections from another local program: the host
// lets go of every connection its client left or idles on, holds no more than its cap, and the
// page still loads and reaches its bridge afterwards.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { bridgeUrl, exchange } from "../support/bridge-exchange.js";
import { useBrowserSuite } from "../support/browser-suite.js";
import { floodOneByOne, openConnection, socketsOnPort } from "../support/loopback-flood.js";
import { waitFor } from "../support/poll.js";

// The host's cap of connections per server (platform/glib/connection_guard.h).
const CAP = 128;
const SETTLE_LIMIT_MS = 90_000;

describe("browser mode: a flood of connections", () => {
  const suite = useBrowserSuite("connections");

  const held = (host) => socketsOnPort(host.child.pid, host.port);
  // The listener alone.
  const settled = (host, what) =>
    waitFor(() => held(host) === 1, {
      what: `${what}: the host to let go`,
      limit: SETTLE_LIMIT_MS,
    });

  async function stillWorks() {
    const page = await suite.openPage();
    const answers = await page.evaluate(exchange, [
      bridgeUrl(suite.host),
      [{ id: 1, method: "Boot", args: [] }],
    ]);
    assert.equal(answers[1]?.ok, true, JSON.stringify(answers));
    // The page and its bridge socket go, so that only the flood's traces could remain.
    await page.goto("about:blank");
  }

  test("leaves no descriptor behind for a connection its client hung up on", async () => {
    const host = suite.host;
    const own = `Host: 127.0.0.1:${host.port}\r\n`;
    const entry = new URL(host.entryUrl);
    const cases = [
      { what: "refused, kept alive", request: `GET / HTTP/1.1\r\n${own}\r\n` },
      { what: "refused, foreign Host", request: "GET / HTTP/1.1\r\nHost: pelaso.test\r\n\r\n" },
      { what: "the page itself", request: `GET /${entry.search} HTTP/1.1\r\n${own}\r\n` },
      {
        what: "a file of the page, asking to upgrade",
        request: `GET /favicon.svg HTTP/1.1\r\n${own}Connection: Upgrade\r\nUpgrade: websocket\r\n\r\n`,
      },
      { what: "nothing sent", request: "" },
      { what: "half a request", request: "GET / HTTP/1.1\r\n" },
    ];
    for (const { what, request } of cases) {
      await floodOneByOne(host.port, 1000, request);
      await settled(host, what);
      await stillWorks();
    }
    await settled(host, "the page's own connections");
  });

  test("holds no more than its cap of connections kept open, and still serves the page", async () => {
    const host = suite.host;
    const sockets = [];
    try {
      for (let i = 0; i < CAP * 3; i += 1) {
        const socket = await openConnection(host.port);
        socket.on("error", () => {});
        if (i % 2 === 1) socket.write("GET / HTTP/1.1\r\n"); // never finished
        sockets.push(socket);
      }
      // The page's requests queue behind the whole flood: once it has its answers the host has
      // taken every connection, and holds at most its cap of them (the page's own among them).
      await stillWorks();
      assert.ok(held(host) <= CAP + 1, `${held(host)} sockets held`);
    } finally {
      for (const socket of sockets) socket.destroy();
    }
    await settled(host, "the flood kept open");
  });
});
