import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const DEV = "62800@s.whatsapp.net";
const CHAT = "62811@s.whatsapp.net";
const OTHER = "62822@s.whatsapp.net";
const REFUSED = "unsent|tidak bisa terhubung ke server: Failed to connect to 127.0.0.1 port 9";

// A service that is down (every send refused before it left) until `up` is set.
function service() {
  const link = { up: false, sent: [] };
  link.handlers = {
    SendText: (device, chat, text) => {
      if (!link.up) throw REFUSED;
      link.sent.push([chat, text]);
      return { message_id: `w-${link.sent.length}` };
    },
    AddNote: (device, chat, text) => {
      if (!link.up) throw REFUSED;
      link.sent.push([chat, `note:${text}`]);
      return { id: `n-${link.sent.length}`, body: text };
    },
  };
  return link;
}

async function load(handlers) {
  const host = installFakeHost(handlers);
  const outbox = await import("./outbox.js");
  const { connection } = await import("../../stores/connection.js");
  const { toastList } = await import("../../stores/toast.js");
  const { orgStore } = await import("../../stores/org.js");
  orgStore.id = "org";
  return { host, outbox, connection, toastList, orgStore };
}

let seq = 0;
function text(chat, body) {
  seq += 1;
  return {
    id: `tmp-${seq}`,
    status: "pending",
    text: body,
    from_me: true,
    title: "Ana",
    out: { kind: "text", deviceJid: DEV, chatJid: chat, text: body, replyToId: "", jids: [] },
  };
}

const keyOf = (chat) => `org|${DEV}|${chat}`;

afterEach(() => {
  vi.useRealTimers();
  removeFakeHost();
});

describe("the outbox", () => {
  it.each([
    ["the connection refused before the request left", REFUSED, "waiting"],
    [
      "the name not found",
      "unsent|tidak bisa terhubung ke server: Could not resolve host",
      "waiting",
    ],
    ["a time-out after sending", "tidak bisa terhubung ke server: Operation timed out", "failed"],
    ["an answer cut halfway", "tidak bisa terhubung ke server: Recv failure", "failed"],
    ["a gateway error", "permintaan gagal (HTTP 502)", "failed"],
    ["the service's refusal", "Nomor WhatsApp ini sedang tidak terhubung", "failed"],
  ])("%s: the text is %s", async (_, error, status) => {
    const { outbox, host, connection } = await load({
      SendText: () => {
        throw error;
      },
    });
    const { held, done } = outbox.submit(keyOf(CHAT), text(CHAT, "halo"));
    await done;
    expect(held.status).toBe(status);
    expect(connection.waiting).toBe(status === "waiting" ? 1 : 0);
    // Only a waiting text is tried again by itself.
    await outbox.flushOutbox();
    expect(host.calls).toHaveLength(status === "waiting" ? 2 : 1);
  });

  it("sends what waited once each, in the order typed, per chat, when the service is back", async () => {
    const link = service();
    const { outbox, connection } = await load(link.handlers);
    const typed = [
      [CHAT, "satu"],
      [OTHER, "lain"],
      [CHAT, "dua"],
      [CHAT, "tiga"],
    ];
    for (const [chat, body] of typed) await outbox.submit(keyOf(chat), text(chat, body)).done;
    expect(connection.waiting).toBe(4);
    expect(connection.unreachable).toBe(true);

    link.up = true;
    await outbox.flushOutbox();
    await outbox.flushOutbox();
    expect(link.sent.filter(([chat]) => chat === CHAT)).toEqual([
      [CHAT, "satu"],
      [CHAT, "dua"],
      [CHAT, "tiga"],
    ]);
    expect(link.sent.filter(([chat]) => chat === OTHER)).toEqual([[OTHER, "lain"]]);
    expect(connection.waiting).toBe(0);
    expect(connection.unreachable).toBe(false);
    expect(outbox.heldOwn(keyOf(CHAT))).toEqual([]);
  });

  it("puts a new text behind the waiting ones and tries them first", async () => {
    const link = service();
    const { outbox } = await load(link.handlers);
    await outbox.submit(keyOf(CHAT), text(CHAT, "satu")).done;
    link.up = true;
    const { held, done } = outbox.submit(keyOf(CHAT), text(CHAT, "dua"));
    expect(held.status).toBe("waiting");
    await done;
    expect(link.sent).toEqual([
      [CHAT, "satu"],
      [CHAT, "dua"],
    ]);
  });

  it("a text that fails on the way stops nothing after it and is never sent again by itself", async () => {
    let calls = 0;
    const { outbox, host, toastList } = await load({
      SendText: () => {
        calls += 1;
        if (calls <= 2) throw REFUSED;
        if (calls === 3) throw "permintaan gagal (HTTP 503)";
        return { message_id: "w" };
      },
    });
    const first = outbox.submit(keyOf(CHAT), text(CHAT, "satu"));
    await first.done;
    const second = outbox.submit(keyOf(CHAT), text(CHAT, "dua"));
    await second.done;
    await outbox.flushOutbox();
    expect(first.held.status).toBe("failed");
    expect(first.held.error).toBe("permintaan gagal (HTTP 503)");
    expect(host.calls.map((c) => c.args[2])).toEqual(["satu", "satu", "satu", "dua"]);
    expect(outbox.heldOwn(keyOf(CHAT)).map((m) => m.text)).toEqual(["satu"]);
    // Nobody shows the chat: the failure is told.
    expect(toastList.map((t) => t.text)).toContain(
      "Pesan ke Ana gagal terkirim: permintaan gagal (HTTP 503)",
    );
    await outbox.flushOutbox();
    expect(host.calls).toHaveLength(4);
  });

  it("a cancelled text never goes out; one being tried cannot be cancelled", async () => {
    const link = service();
    const { outbox, connection } = await load(link.handlers);
    const a = outbox.submit(keyOf(CHAT), text(CHAT, "satu"));
    await a.done;
    const b = outbox.submit(keyOf(CHAT), text(CHAT, "dua"));
    await b.done;
    expect(outbox.cancelWaiting(keyOf(CHAT), a.held.id)).toBe(true);
    expect(connection.waiting).toBe(1);

    let release;
    link.handlers.SendText = () => new Promise((resolve) => (release = resolve));
    const flushed = outbox.flushOutbox();
    await flushPromises();
    expect(outbox.cancelWaiting(keyOf(CHAT), b.held.id)).toBe(false);
    release({ message_id: "w9" });
    await flushed;
    expect(outbox.heldOwn(keyOf(CHAT))).toEqual([]);
  });

  it("keeps another organisation's texts waiting until it is chosen again", async () => {
    const link = service();
    const { outbox, orgStore } = await load(link.handlers);
    await outbox.submit(keyOf(CHAT), text(CHAT, "satu")).done;
    link.up = true;
    orgStore.id = "other";
    await outbox.flushOutbox();
    expect(link.sent).toEqual([]);
    orgStore.id = "org";
    await outbox.flushOutbox();
    expect(link.sent).toEqual([[CHAT, "satu"]]);
  });

  it("tries again on the feed's back-off while the service stays away", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const link = service();
    const { outbox, host } = await load(link.handlers);
    await outbox.submit(keyOf(CHAT), text(CHAT, "satu")).done;
    const tries = () => host.calls.length;
    for (const [wait, expected] of [
      [1000, 2],
      [2000, 3],
      [4000, 4],
      [8000, 5],
      [16000, 6],
      [30000, 7],
      [30000, 8],
    ]) {
      await vi.advanceTimersByTimeAsync(wait - 1);
      expect(tries()).toBe(expected - 1);
      await vi.advanceTimersByTimeAsync(1);
      expect(tries()).toBe(expected);
    }
    link.up = true;
    await vi.advanceTimersByTimeAsync(30000);
    expect(link.sent).toEqual([[CHAT, "satu"]]);
    await vi.advanceTimersByTimeAsync(60000);
    expect(tries()).toBe(9);
  });
});
