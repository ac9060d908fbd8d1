import { afterEach, describe, expect, it } from "vitest";
import { flushPromises } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const DEV = "62800@s.whatsapp.net";
const CHAT = "62811@s.whatsapp.net";
const KEY = `1|${DEV}|${CHAT}`;
const REFUSED = "unsent|tidak bisa terhubung ke server: Couldn't connect to server";

// One run of the app: fresh modules over the same local storage, as after a restart.
async function run(handlers = {}) {
  const host = installFakeHost(handlers);
  const kept = await import("./keptWork.js");
  const drafts = await import("./drafts.js");
  const outbox = await import("./outbox.js");
  const { orgStore } = await import("../../stores/org.js");
  orgStore.id = 1;
  return { host, kept, drafts, outbox };
}

const text = (id, body, status = "pending") => ({
  id,
  status,
  text: body,
  from_me: true,
  out: { kind: "text", deviceJid: DEV, chatJid: CHAT, text: body, replyToId: "", jids: [] },
});

// User 7 leaves a draft and texts that wait (the service refuses every connection).
async function leaveWork(texts) {
  const first = await run({
    SendText: () => {
      throw REFUSED;
    },
  });
  first.kept.keepWorkFor(7);
  first.drafts.keepDraft(KEY, "setengah ditulis");
  for (const [i, body] of texts.entries())
    await first.outbox.submit(KEY, text(`tmp-${i}`, body)).done;
  await flushPromises();
}

afterEach(() => {
  removeFakeHost();
  localStorage.clear();
});

describe("kept work on disk", () => {
  it("brings drafts and waiting texts back after a restart, and sends the waiting ones once", async () => {
    await leaveWork(["satu", "dua"]);

    const sent = [];
    const second = await run({ SendText: (d, c, body) => (sent.push(body), { message_id: "w" }) });
    second.kept.keepWorkFor(7);
    expect(second.drafts.draftFor(KEY)).toBe("setengah ditulis");
    expect(second.outbox.heldOwn(KEY).map((m) => [m.text, m.status])).toEqual([
      ["satu", "waiting"],
      ["dua", "waiting"],
    ]);
    await second.outbox.flushOutbox();
    expect(sent).toEqual(["satu", "dua"]);
    await flushPromises();

    const third = await run();
    third.kept.keepWorkFor(7);
    expect(third.outbox.heldOwn(KEY)).toEqual([]);
    expect(third.drafts.draftFor(KEY)).toBe("setengah ditulis");
  });

  it("never sends by itself a text that was on its way when the app ended", async () => {
    const first = await run({ SendText: () => new Promise(() => {}) });
    first.kept.keepWorkFor(7);
    first.outbox.submit(KEY, text("tmp-1", "mungkin sampai"));
    await flushPromises();

    const second = await run({ SendText: () => ({ message_id: "w" }) });
    second.kept.keepWorkFor(7);
    const [held] = second.outbox.heldOwn(KEY);
    expect(held).toMatchObject({ status: "failed", error: second.outbox.UNKNOWN_FATE });
    await second.outbox.flushOutbox();
    expect(second.host.calls).toEqual([]);
  });

  it.each([
    ["the same user", 7, "setengah ditulis", 1],
    ["another user", 8, "", 0],
  ])("after a restart, %s finds %s", async (_, user, draft, held) => {
    await leaveWork(["satu"]);

    const second = await run();
    second.kept.keepWorkFor(user);
    expect(second.drafts.draftFor(KEY)).toBe(draft);
    expect(second.outbox.heldOwn(KEY)).toHaveLength(held);
    // Another organisation, number or chat has nothing of it.
    for (const key of [`2|${DEV}|${CHAT}`, `1|62899@s.whatsapp.net|${CHAT}`, `1|${DEV}|62812`])
      expect([second.drafts.draftFor(key), second.outbox.heldOwn(key)]).toEqual(["", []]);
    await flushPromises();
    // What another user left is gone from the disk as well.
    const third = await run();
    third.kept.keepWorkFor(7);
    expect(third.drafts.draftFor(KEY)).toBe(draft);
  });

  it("signing out on purpose leaves nothing on the disk", async () => {
    const first = await run();
    first.kept.keepWorkFor(7);
    first.drafts.keepDraft(KEY, "rahasia");
    await flushPromises();
    first.kept.forgetKeptWork();
    await flushPromises();
    expect(localStorage.getItem(first.kept.KEPT_KEY)).toBeNull();
    const second = await run();
    second.kept.keepWorkFor(7);
    expect(second.drafts.draftFor(KEY)).toBe("");
  });
});
