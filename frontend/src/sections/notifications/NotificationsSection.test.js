import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { KeepAlive, h, ref } from "vue";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const entry = (id, extra = {}) => ({
  id,
  is_read: false,
  f_created_at: "15 Des 2026 09.00",
  data: { i18n: "chat.agent-requested", params: { room: `Pelanggan ${id}` }, url: "" },
  ...extra,
});
const CHAT_URL = "/dashboard/chats?device=628123%40s.whatsapp.net&phone=6281938811985";
const LIST = [
  entry("a", {
    data: { i18n: "chat.sla-breached", params: { room: "Joko", minutes: 30 }, url: CHAT_URL },
  }),
  entry("b", {
    is_read: true,
    data: { i18n: "device.down.banned", params: { device: "CS" }, url: "/dashboard/connections" },
  }),
  entry("c", {
    data: {
      i18n: "chat.agent-requested",
      params: { room: "X" },
      url: "/dashboard/chats?device=628123",
    },
  }),
];

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
});

async function mountSection({ unread = 2, readAll = () => null } = {}) {
  const host = installFakeHost({
    Call: async (method, path, query) => {
      if (method === "GET" && path === "/api/notifications") {
        const page = Number(query.page);
        return {
          data: LIST.map((n) => ({ ...n, id: `${n.id}${page}` })),
          meta: { current_page: page, last_page: 3, from: 1, to: 3, total: 9 },
        };
      }
      if (path === "/api/notifications/read-all") return { data: readAll() };
      if (method === "PATCH") throw "gagal";
      throw `tidak ada di tes: ${method} ${path}`;
    },
  });
  const core = await import("../../core.js");
  core.badgeStore.notifications = unread;
  core.startNotifFanout();
  const { default: NotificationsSection } = await import("../NotificationsSection.vue");
  const shown = ref(true);
  wrapper = mount({
    setup: () => () =>
      h(KeepAlive, null, [
        shown.value ? h(NotificationsSection, { user: { id: 1 } }) : h("p", "lain"),
      ]),
  });
  await flushPromises();
  const calls = () =>
    host.calls
      .filter((c) => c.method === "Call")
      .map((c) => [c.args[0], c.args[1], c.args[2]?.page]);
  return { host, core, shown, calls };
}
const items = () => wrapper.findAll("li button");

describe("NotificationsSection", () => {
  it("a click marks an unread entry read once and goes where it points", async () => {
    const { core, calls } = await mountSection();
    expect(items().map((b) => b.find("strong").text())).toEqual([
      "Pelanggan menunggu",
      "Nomor dibatasi WhatsApp",
      "Pelanggan minta agen",
    ]);
    await items().at(0).trigger("click");
    await flushPromises();
    expect(core.badgeStore.notifications).toBe(1);
    expect(core.navStore.chatRequest).toMatchObject({
      device_jid: "628123@s.whatsapp.net",
      chat_jid: "6281938811985@s.whatsapp.net",
    });
    expect(items().at(0).classes()).not.toContain("unread");

    // Already read: no request, no badge change, but it still leads to its section.
    await items().at(1).trigger("click");
    expect(core.navStore.section).toBe("connections");
    expect(core.badgeStore.notifications).toBe(1);
    // A chat target without phone or chat: only marked read.
    const before = core.navStore.chatRequest;
    await items().at(2).trigger("click");
    await flushPromises();
    expect(core.navStore.chatRequest).toBe(before);
    expect(core.badgeStore.notifications).toBe(0);
    expect(
      calls()
        .filter(([m]) => m === "PATCH")
        .map(([, p]) => p),
    ).toEqual(["/api/notifications/a1/read", "/api/notifications/c1/read"]);
  });

  it("Tandai semua dibaca: disabled at 0; marks every entry read", async () => {
    const { core } = await mountSection({ unread: 0 });
    const button = () => wrapper.findAll("button").find((b) => b.text() === "Tandai semua dibaca");
    expect(button().attributes("disabled")).toBeDefined();
    core.badgeStore.notifications = 4;
    await flushPromises();
    await button().trigger("click");
    await flushPromises();
    expect(core.badgeStore.notifications).toBe(0);
    expect(wrapper.findAll("li .unread")).toHaveLength(0);
  });

  it("a burst of live notifications on a later page is one reload of page 1; none while hidden", async () => {
    const { host, shown, calls } = await mountSection();
    await wrapper.findAll(".pager button").at(1).trigger("click");
    await flushPromises();
    vi.useFakeTimers();
    const live = (n) => host.emit("notif", { data: { i18n: "chat.sla-breached", params: { n } } });
    for (let n = 0; n < 5; n += 1) live(n);
    await vi.runAllTimersAsync();
    expect(
      calls()
        .filter(([m]) => m === "GET")
        .map((c) => c[2]),
    ).toEqual(["1", "2", "1"]);

    shown.value = false;
    await flushPromises();
    live(9);
    await vi.runAllTimersAsync();
    expect(calls()).toHaveLength(3);
    shown.value = true;
    await vi.runAllTimersAsync();
    expect(calls().map((c) => c[2])).toEqual(["1", "2", "1", "1"]);
  });
});
