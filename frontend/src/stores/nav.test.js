import { afterEach, describe, expect, it, vi } from "vitest";
import { watch, nextTick } from "vue";
import { goSection, navStore, openChat } from "./nav.js";

afterEach(() => {
  vi.useRealTimers();
  Object.assign(navStore, { section: "chat", chatRequest: null, room: null });
});

describe("openChat", () => {
  it("makes a new request for the same chat asked twice in the same millisecond", async () => {
    vi.useFakeTimers({ now: new Date("2024-05-01T08:00:00Z") });
    const seen = [];
    watch(
      () => navStore.chatRequest,
      (request) => seen.push(request),
    );
    const chat = {
      device_jid: "62811@s.whatsapp.net",
      chat_jid: "62812@s.whatsapp.net",
      name: "Budi",
    };
    openChat(chat);
    await nextTick();
    openChat(chat);
    await nextTick();

    expect(seen).toHaveLength(2);
    expect(seen[1].at).not.toBe(seen[0].at);
    expect(seen[0]).toMatchObject({
      device_jid: chat.device_jid,
      chat_jid: chat.chat_jid,
      name: "Budi",
    });
  });

  it.each([
    ["a chat JID as given", { chat_jid: "120363@g.us", phone: "0811" }, "120363@g.us"],
    [
      "the phone's digits on the user server",
      { phone: "+62 812-3456" },
      "628123456@s.whatsapp.net",
    ],
  ])("uses %s and shows the chat section", (_, given, jid) => {
    goSection("reports");
    openChat({ device_jid: "d", ...given });
    expect(navStore.chatRequest).toMatchObject({ device_jid: "d", chat_jid: jid, name: "" });
    expect(navStore.section).toBe("chat");
  });
});
