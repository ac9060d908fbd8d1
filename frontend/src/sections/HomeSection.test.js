import { afterEach, describe, expect, it } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

const SHOP = "6281234567890@s.whatsapp.net";
const STORE = "6285711223344@s.whatsapp.net";
const OWNER = { id: "o1", name: "Toko", is_owner: true, permissions: [] };
const READER = { id: "o2", name: "Klinik", is_owner: false, permissions: ["org.chat.read"] };
const HOUR = 3_600_000;
const ago = (ms) => new Date(Date.now() - ms).toISOString();

const REPORT = {
  summary: {
    outgoing_by_via: { auto_reply: 1234 },
    unanswered: 3,
    open: 9,
    conversations_started: 5,
    median_seconds: 125,
  },
};
const DEVICES = [
  { jid: SHOP, name: "CS Toko", connected: true },
  { jid: STORE, name: "", push_name: "Gudang", connected: false },
];
const waitingChat = (n, waited, device = "") => ({
  device_jid: device,
  chat_jid: `62811000${n}@s.whatsapp.net`,
  name: `Pelanggan ${n}`,
  last_text: `pesan ${n}`,
  waiting_since: ago(waited),
});

function api(overrides = {}) {
  return {
    "GET /api/org/reports/cs": () => REPORT,
    "GET /api/wa/devices": () => DEVICES,
    "GET /api/wa/chats": (query) =>
      query.device_jid === SHOP
        ? [waitingChat(1, 30 * HOUR), waitingChat(2, 0.5 * HOUR)]
        : [waitingChat(3, 3 * HOUR, STORE)],
    "GET /api/org/broadcasts": () => [
      { id: 1, name: "Promo Desember", status: "running", sent: 40, total: 100, pending: 50 },
      { id: 2, name: "Selesai", status: "done", sent: 5, total: 5, pending: 0 },
    ],
    ...overrides,
  };
}

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
});

async function open({ orgs = [OWNER], id = orgs[0].id, routes = api() } = {}) {
  const host = installFakeHost({
    RelayState: () => ({ enabled: true, online: true }),
    Call: async (method, path, query) => {
      const handler = routes[`${method} ${path}`];
      if (!handler) throw `tidak ada di tes: ${method} ${path}`;
      return { data: await handler(query), meta: null };
    },
  });
  const org = await import("../stores/org.js");
  const nav = await import("../stores/nav.js");
  org.setOrgs(orgs, id);
  const { default: HomeSection } = await import("./HomeSection.vue");
  wrapper = mount(HomeSection, { props: { user: { first_name: "Rina" } } });
  await flushPromises();
  const paths = () => host.calls.filter((c) => c.method === "Call").map((c) => c.args[1]);
  return { host, org, nav, paths };
}

const text = () => wrapper.text();

describe("HomeSection", () => {
  it("shows the day for an owner and opens a waiting chat in the inbox", async () => {
    const { nav } = await open();
    expect(text()).toMatch(/Selamat (pagi|siang|sore|malam), Rina/);
    expect(text()).toContain("Dibalas otomatis · 24 jam terakhir");
    expect(text()).toContain("1.234");
    expect(text()).toContain("Saat ini, dari 9 percakapan terbuka");
    expect(text()).toContain("2 mnt 5 dtk");
    const rows = wrapper.findAll(".row").filter((r) => r.find(".name").exists());
    expect(rows.map((r) => r.get(".name").text())).toEqual([
      "Pelanggan 1",
      "Pelanggan 3",
      "Pelanggan 2",
    ]);
    expect(rows[0].get(".wait").classes()).toContain("late");
    expect(rows[2].get(".wait").classes()).not.toContain("late");
    expect(text()).toContain("Promo Desember");
    expect(text()).not.toContain("Selesai");
    expect(wrapper.get('[role="progressbar"]').attributes("aria-valuenow")).toBe("50");
    expect(text()).toContain("Gudang · +6285711223344");

    await rows[0].trigger("click");
    expect(nav.navStore.section).toBe("chat");
    expect(nav.navStore.chatRequest).toMatchObject({
      device_jid: SHOP,
      chat_jid: "628110001@s.whatsapp.net",
      name: "Pelanggan 1",
    });
  });

  it("a read-only agent sees only the blocks their rights allow", async () => {
    const { paths } = await open({ orgs: [READER] });
    expect(paths()).not.toContain("/api/org/reports/cs");
    expect(paths()).not.toContain("/api/org/broadcasts");
    expect(text()).not.toContain("Menunggu balasan");
    expect(text()).not.toContain("Kampanye berjalan");
    expect(text()).toContain("Perlu dibalas");
    expect(text()).toContain("Nomor WhatsApp");
  });

  const fail = () => {
    throw "permintaan gagal (HTTP 500)";
  };
  it.each([
    [
      "the report",
      { "GET /api/org/reports/cs": fail },
      "Ringkasan 24 jam terakhir tidak bisa dimuat.",
    ],
    ["the numbers", { "GET /api/wa/devices": fail }, "Chat yang menunggu tidak bisa dimuat."],
    [
      "one number's chats",
      { "GET /api/wa/chats": (q) => (q.device_jid === SHOP ? fail() : []) },
      "Chat dari 1 nomor tidak bisa dimuat.",
    ],
    ["the campaigns", { "GET /api/org/broadcasts": fail }, "Kampanye tidak bisa dimuat."],
  ])("when %s cannot be had it says so, never all clear or zero", async (_, broken, line) => {
    await open({ routes: api({ "GET /api/wa/chats": () => [], ...broken }) });
    expect(text()).toContain(line);
    expect(text()).toContain("permintaan gagal (HTTP 500)");
    if (broken["GET /api/org/reports/cs"]) expect(text()).not.toContain("Menunggu balasan");
    if (broken["GET /api/wa/devices"] || broken["GET /api/wa/chats"]) {
      expect(text()).not.toContain("Semua chat sudah dibalas.");
    }
  });

  it("a page full of old chats is counted as 200+ and never read as nothing recent", async () => {
    const old = Array.from({ length: 200 }, (_, i) => waitingChat(i, (20 - i / 100) * 24 * HOUR));
    await open({
      routes: api({ "GET /api/wa/chats": (q) => (q.device_jid === SHOP ? old : []) }),
    });
    expect(text()).toContain("200+ chat lama (lebih dari 7 hari) belum dibalas · Lihat di Chat");
    expect(text()).not.toContain("Tidak ada chat seminggu terakhir yang menunggu.");
    expect(text()).not.toContain("Semua chat sudah dibalas.");
  });

  it("drops the answers of an organisation the user has left", async () => {
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const routes = api({
      "GET /api/org/reports/cs": async () => {
        if (calls++ === 0) await held;
        return calls === 1
          ? { summary: { ...REPORT.summary, outgoing_by_via: { auto_reply: 777 } } }
          : REPORT;
      },
    });
    let calls = 0;
    const { org } = await open({ orgs: [OWNER, { ...OWNER, id: "o3" }], routes });
    org.orgStore.id = "o3";
    await flushPromises();
    expect(text()).toContain("1.234");
    release();
    await flushPromises();
    expect(text()).toContain("1.234");
    expect(text()).not.toContain("777");
  });

  it("an avatar that failed once is shown as initials from then on", async () => {
    const withAvatar = { ...waitingChat(1, HOUR, SHOP), avatar: "/media/a.jpg" };
    await open({ routes: api({ "GET /api/wa/chats": () => [withAvatar] }) });
    const img = wrapper.findAll(".avatar img");
    expect(img).toHaveLength(2);
    await img[0].trigger("error");
    expect(wrapper.findAll(".avatar img")).toHaveLength(0);
    expect(wrapper.find(".avatar").text()).toBe("P1");
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Muat ulang")
      .trigger("click");
    await flushPromises();
    expect(wrapper.findAll(".avatar img")).toHaveLength(0);
  });
});
