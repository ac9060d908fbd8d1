import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const DEV = "62800@s.whatsapp.net";
const CHAT = "62811@s.whatsapp.net";
const at = (n) => new Date(Date.UTC(2025, 2, 12, 0, 0, 0) + n * 1000).toISOString();
const message = (n, extra = {}) => ({
  id: String(n),
  message_id: `w${n}`,
  chat_jid: CHAT,
  from_me: false,
  text: `#${n}`,
  sent_at: at(n),
  status: "",
  ...extra,
});
// A service page: `count` messages ending at `newest`, newest first.
const page = (newest, count) => Array.from({ length: count }, (_, i) => message(newest - i));

const fakeScroller = () => ({
  atBottom: true,
  toBottom: vi.fn(async () => {}),
  keepPosition: vi.fn(async (change) => change()),
  reveal: vi.fn(async () => {}),
});

let thread;
afterEach(() => {
  thread?.dispose();
  thread = null;
  vi.useRealTimers();
  removeFakeHost();
});

async function open(handlers) {
  const host = installFakeHost({ Notes: () => [], ...handlers });
  const { createThread } = await import("./threadModel.js");
  const scroller = fakeScroller();
  const onOwnMessage = vi.fn();
  thread = createThread({ deviceJid: DEV, chatJid: CHAT, scroller, onOwnMessage });
  return { host, scroller, onOwnMessage, state: thread.state };
}

const messageCalls = (host) => host.calls.filter((c) => c.method === "Messages").map((c) => c.args);

describe("loading older pages", () => {
  it("keeps asking while pages are full and stops after a short one", async () => {
    const { host, state, scroller } = await open({
      Messages: (_d, _c, before) =>
        before === "" ? page(120, 50) : before === at(71) ? page(70, 50) : page(20, 20),
    });
    await thread.loadNewest();
    expect(state.hasOlder).toBe(true);
    expect(state.messages.map((m) => m.id).slice(0, 2)).toEqual(["71", "72"]);

    await thread.loadOlder();
    expect(messageCalls(host)[1]).toEqual([DEV, CHAT, at(71), "71"]);
    expect(state.hasOlder).toBe(true);
    expect(state.messages).toHaveLength(100);
    expect(scroller.keepPosition).toHaveBeenCalledTimes(1);

    await thread.loadOlder();
    expect(state.hasOlder).toBe(false);
    expect(state.messages).toHaveLength(120);
    expect(state.messages[0].id).toBe("1");

    await thread.loadOlder();
    expect(messageCalls(host)).toHaveLength(3);
  });

  it("treats a newest page of fewer than 50 as the whole history", async () => {
    const { host, state } = await open({ Messages: () => page(49, 49) });
    await thread.loadNewest();
    expect(state.hasOlder).toBe(false);
    await thread.loadOlder();
    expect(messageCalls(host)).toHaveLength(1);
  });

  it("drops an older page that arrives after the thread was reloaded", async () => {
    let answerOlder;
    const { state } = await open({
      Messages: (_d, _c, before) =>
        before === "" ? page(100, 50) : new Promise((resolve) => (answerOlder = resolve)),
    });
    await thread.loadNewest();
    const older = thread.loadOlder();
    await flushPromises();
    await thread.loadNewest();
    answerOlder(page(50, 50));
    await older;
    expect(state.messages).toHaveLength(50);
    expect(state.loadingOlder).toBe(false);
  });
});

describe("live messages", () => {
  it("merges a frame that arrives while a page loads instead of duplicating it", async () => {
    let answer;
    const { state } = await open({ Messages: () => new Promise((resolve) => (answer = resolve)) });
    const loading = thread.loadNewest();
    thread.receive(message(3));
    answer(page(3, 3));
    await loading;
    thread.receive(message(3, { status: "read" }));
    expect(state.messages.map((m) => m.id)).toEqual(["1", "2", "3"]);
    expect(state.messages[2].status).toBe("read");
  });

  it("counts incoming messages below when the reader scrolled up, and follows own ones", async () => {
    const { state, scroller, onOwnMessage } = await open({ Messages: () => [] });
    await thread.loadNewest();
    scroller.atBottom = false;
    thread.receive(message(1));
    expect(state.newBelow).toBe(1);
    thread.receive(message(2, { from_me: true }));
    expect(state.newBelow).toBe(0);
    expect(scroller.toBottom).toHaveBeenCalledTimes(2);
    expect(onOwnMessage).toHaveBeenCalledTimes(1);
    thread.receive({ ...message(9), chat_jid: "other@s.whatsapp.net" });
    expect(state.messages).toHaveLength(2);
  });

  it("around a jump only counts incoming messages and returns to the newest on an own one", async () => {
    vi.useFakeTimers();
    const { host, state } = await open({
      MessagesAround: () => page(30, 10),
      Messages: () => page(60, 50),
    });
    await thread.loadAround("w25");
    expect(state).toMatchObject({ around: true, hasOlder: true, highlighted: "w25" });
    await vi.advanceTimersByTimeAsync(2000);
    expect(state.highlighted).toBe("");

    thread.receive(message(61));
    expect(state.newBelow).toBe(1);
    expect(state.messages).toHaveLength(10);

    thread.receive(message(62, { from_me: true }));
    await flushPromises();
    expect(host.methodsCalled()).toContain("Messages");
    expect(state.around).toBe(false);
    expect(state.messages).toHaveLength(50);
  });
});

describe("own sends", () => {
  const pendingFor = async (text) => {
    const { pendingMessage } = await import("../composer/send.js");
    return pendingMessage({
      text,
      picked: [],
      me: { full_name: "Sari" },
      chatJid: CHAT,
      now: Date.parse(at(100)),
    });
  };

  it.each([
    ["the echo frame comes before SendText answers", ["frame", "answer"]],
    ["SendText answers before the echo frame", ["answer", "frame"]],
  ])("leaves one message when %s", async (_, order) => {
    const { settleSent } = await import("../composer/send.js");
    const { state } = await open({ Messages: () => [] });
    await thread.loadNewest();
    const pending = await pendingFor("halo");
    state.messages.push(pending);
    const steps = {
      frame: () => thread.receive(message(5, { from_me: true, text: "halo", message_id: "wa5" })),
      answer: () => settleSent(state.messages, pending.id, "wa5"),
    };
    for (const step of order) steps[step]();
    expect(state.messages).toHaveLength(1);
    expect(state.messages[0]).toMatchObject({ id: "5", message_id: "wa5" });
    expect(state.messages[0].pending).toBeFalsy();
  });

  it("keeps a failed bubble through a reload", async () => {
    const { failSent } = await import("../composer/send.js");
    const { state } = await open({ Messages: () => page(2, 2) });
    await thread.loadNewest();
    const pending = await pendingFor("halo");
    state.messages.push(pending);
    failSent(state.messages, pending.id, "gagal");
    await thread.loadNewest();
    expect(state.messages.map((m) => m.id)).toEqual(["1", "2", pending.id]);
    expect(state.messages[2]).toMatchObject({ status: "failed", error: "gagal" });
  });
});

describe("a reload while news arrives", () => {
  it("keeps what arrived during the load: a customer's message, an echo and a sent file", async () => {
    let answer;
    const { state } = await open({
      Messages: () => new Promise((resolve) => (answer = resolve)),
    });
    const loading = thread.loadNewest();
    thread.receive(message(5, { text: "baru masuk" }));
    thread.receive(message(6, { from_me: true, text: "echo" }));
    thread.receive(message(7, { from_me: true, media_type: "image", media_url: "/m/7" }));
    // The page was cut before the news: it knows 1..4, and an older read receipt for 4.
    answer(page(4, 4));
    await loading;
    expect(state.messages.map((m) => m.id)).toEqual(["1", "2", "3", "4", "5", "6", "7"]);
  });

  it("takes the page's copy of what both hold, keeping the higher tick", async () => {
    let answer;
    const { state } = await open({ Messages: () => new Promise((r) => (answer = r)) });
    const loading = thread.loadNewest();
    thread.receive(message(3, { from_me: true, status: "read" }));
    answer([message(3, { from_me: true, status: "delivered" }), message(2)]);
    await loading;
    expect(state.messages.map((m) => [m.id, m.status])).toEqual([
      ["2", ""],
      ["3", "read"],
    ]);
  });
});
