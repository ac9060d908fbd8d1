import { afterEach, describe, expect, it, vi } from "vitest";
import { ref } from "vue";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

afterEach(() => {
  vi.useRealTimers();
  removeFakeHost();
});

const page = (from, n) =>
  Array.from({ length: n }, (_, i) => ({ chat_jid: `${from + i}@s.whatsapp.net` }));

async function setup(Chats) {
  const host = installFakeHost({ Chats });
  const { useChatList, RELOAD_DELAY_MS } = await import("./useChatList.js");
  const device = ref("62811@s.whatsapp.net");
  return { host, device, RELOAD_DELAY_MS, ...useChatList(device) };
}
const chatsCalls = (host) => host.calls.filter((c) => c.method === "Chats").map((c) => c.args[0]);

describe("useChatList", () => {
  it("pages on while full pages come, appending without repeating a chat", async () => {
    const { host, list, load, loadMore } = await setup((filter) =>
      filter.offset === 0 ? page(0, 200) : page(195, 10),
    );
    await load(true);
    expect(list.hasMore).toBe(true);
    await loadMore();
    expect(chatsCalls(host).map((f) => f.offset)).toEqual([0, 200]);
    expect(list.chats).toHaveLength(205);
    expect(list.hasMore).toBe(false);
    await loadMore();
    expect(chatsCalls(host)).toHaveLength(2);
  });

  it("starts no page while a load runs", async () => {
    let answer;
    const { host, list, load, loadMore } = await setup(() => new Promise((r) => (answer = r)));
    list.hasMore = true;
    const first = load(true);
    await loadMore();
    expect(chatsCalls(host)).toHaveLength(1);
    answer(page(0, 3));
    await first;
    expect(list.loading).toBe(false);
  });

  it("drops the answer of a load overtaken by a newer one", async () => {
    const answers = [];
    const { list, load } = await setup(() => new Promise((r) => answers.push(r)));
    const older = load(true);
    const newer = load(true);
    answers[1](page(100, 2));
    await newer;
    answers[0](page(0, 5));
    await older;
    expect(list.chats.map((c) => c.chat_jid)).toEqual(["100@s.whatsapp.net", "101@s.whatsapp.net"]);
  });

  it("reloads 600 ms after the last request, once", async () => {
    vi.useFakeTimers();
    const { host, requestReload, RELOAD_DELAY_MS } = await setup(() => page(0, 1));
    requestReload();
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS - 1);
    requestReload();
    await vi.advanceTimersByTimeAsync(RELOAD_DELAY_MS - 1);
    expect(chatsCalls(host)).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(chatsCalls(host)).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(5 * RELOAD_DELAY_MS);
    expect(chatsCalls(host)).toHaveLength(1);
  });

  it("reset forgets the list and cancels a pending reload; errors show in Indonesian", async () => {
    vi.useFakeTimers();
    const { host, list, load, requestReload, reset } = await setup(() => {
      throw "permintaan gagal (HTTP 500)";
    });
    requestReload();
    reset();
    await vi.runAllTimersAsync();
    expect(chatsCalls(host)).toHaveLength(0);
    await load(true);
    expect(list.error).toBe("permintaan gagal (HTTP 500)");
  });
});
