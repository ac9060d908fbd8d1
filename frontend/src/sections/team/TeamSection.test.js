import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { KeepAlive, h, ref } from "vue";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";
import { expectPickerAsks, pickerLetsGo } from "../pickerAsks.testkit.js";

const ORG = { id: "org-1", name: "Toko", is_owner: true, permissions: [] };
const ME = { id: 1, full_name: "Rina" };
const THREADS = [
  { peer_id: null, name: "Semua anggota", last_at: "", unread: 2 },
  { peer_id: 2, name: "Dimas Prasetyo", last_at: "", unread: 150 },
  { peer_id: 4, name: "Yoga Pratama", last_at: "", unread: 0 },
];
let nextId = 100;
const msg = (fields) => ({
  id: ++nextId,
  organization_id: "org-1",
  sender_id: 2,
  sender_name: "Dimas Prasetyo",
  recipient_id: null,
  body: "halo",
  device_jid: "",
  chat_jid: "",
  chat_name: "",
  created_at: new Date().toISOString(),
  ...fields,
});

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.restoreAllMocks();
  removeFakeHost();
});

// api: "METHOD /path" → fn(body, query); the default answers threads and empty pages.
async function mountTeam(api = {}) {
  const table = {
    "GET /api/org/team-chat/threads": () => THREADS,
    "GET /api/org/team-chat/messages": () => [],
    "POST /api/org/team-chat/read": () => null,
    ...api,
  };
  const host = installFakeHost({
    Call: async (method, path, query, body) => {
      const fn = table[`${method} ${path}`];
      if (!fn) throw `tidak ada di tes: ${method} ${path}`;
      return { data: await fn(body ? JSON.parse(body) : null, query), meta: null };
    },
  });
  const core = await import("../../core.js");
  core.setOrgs([ORG], "org-1");
  core.startNotifFanout();
  const { default: TeamSection } = await import("../TeamSection.vue");
  const shown = ref(true);
  wrapper = mount(
    {
      setup: () => () =>
        h(KeepAlive, null, [shown.value ? h(TeamSection, { user: ME }) : h("p", "lain")]),
    },
    { attachTo: document.body },
  );
  await flushPromises();
  const calls = (path) =>
    host.calls
      .filter((c) => c.method === "Call" && c.args[1] === path)
      .map((c) => ({
        method: c.args[0],
        query: c.args[2],
        body: c.args[3] ? JSON.parse(c.args[3]) : null,
      }));
  return { host, core, shown, calls };
}

const threadButton = (name) => wrapper.findAll(".thread").find((b) => b.text().includes(name));
const bodies = () => wrapper.findAll(".messages .body").map((b) => b.text());
const input = () => wrapper.get('textarea[aria-label="Pesan tim"]');

describe("TeamSection threads", () => {
  it("lists the threads, sums the badge, opens the shared thread without peer and marks it read", async () => {
    const { core, calls } = await mountTeam({
      "GET /api/org/team-chat/messages": () => [msg({ body: "dua" }), msg({ body: "satu" })],
    });
    expect(core.badgeStore.team).toBe(152);
    expect(threadButton("Dimas").text()).toContain("99+");
    expect(threadButton("Semua anggota").text()).toContain("Obrolan bersama seluruh tim");
    expect(threadButton("Yoga").text()).toContain("Belum ada pesan");
    expect(wrapper.text()).toContain("Pilih obrolan di kiri.");

    await threadButton("Semua anggota").trigger("click");
    await flushPromises();
    expect(calls("/api/org/team-chat/messages")[0].query).toEqual({});
    expect(calls("/api/org/team-chat/read")[0].body).toEqual({ peer: "" });
    expect(bodies()).toEqual(["satu", "dua"]);
    expect(wrapper.text()).toContain("Dimas Prasetyo");
  });

  it("shows web addresses in messages as links and anything else as text", async () => {
    await mountTeam({
      "GET /api/org/team-chat/messages": () => [
        msg({ body: "katalog https://toko.id/batik <b>tebal</b> javascript:alert(1)" }),
      ],
    });
    await threadButton("Semua anggota").trigger("click");
    await flushPromises();
    const links = wrapper.findAll(".body a");
    expect(links.map((a) => [a.text(), a.attributes("href")])).toEqual([
      ["https://toko.id/batik", "https://toko.id/batik"],
    ]);
    expect(wrapper.find(".body b").exists()).toBe(false);
    expect(bodies()).toEqual(["katalog https://toko.id/batik <b>tebal</b> javascript:alert(1)"]);
  });

  it("drops a thread's messages that arrive after another thread was opened", async () => {
    let releaseShared;
    await mountTeam({
      "GET /api/org/team-chat/messages": (b, q) =>
        q.peer === "2"
          ? [msg({ body: "untuk Rina", recipient_id: 1 })]
          : new Promise((r) => (releaseShared = () => r([msg({ body: "ke semua" })]))),
    });
    await threadButton("Semua anggota").trigger("click");
    await threadButton("Dimas").trigger("click");
    await flushPromises();
    releaseShared();
    await flushPromises();
    expect(bodies()).toEqual(["untuk Rina"]);
    expect(wrapper.get(".head h2").text()).toBe("Dimas Prasetyo");
  });

  it("keeps the typed text of each thread while switching", async () => {
    await mountTeam();
    await threadButton("Dimas").trigger("click");
    await flushPromises();
    await input().setValue("nanti saya cek");
    await threadButton("Yoga").trigger("click");
    await flushPromises();
    expect(input().element.value).toBe("");
    await threadButton("Dimas").trigger("click");
    await flushPromises();
    expect(input().element.value).toBe("nanti saya cek");
  });

  it("older messages go in front, fetched before the oldest id", async () => {
    const page = Array.from({ length: 50 }, (_, i) => msg({ id: 500 - i, body: `m${500 - i}` }));
    const { calls } = await mountTeam({
      "GET /api/org/team-chat/messages": (b, q) =>
        q.before ? [msg({ id: 440, body: "lama" })] : page,
    });
    await threadButton("Semua anggota").trigger("click");
    await flushPromises();
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Muat pesan lama")
      .trigger("click");
    await flushPromises();
    expect(calls("/api/org/team-chat/messages")[1].query).toEqual({ before: "451" });
    expect(bodies().slice(0, 2)).toEqual(["lama", "m451"]);
    expect(wrapper.text()).not.toContain("Muat pesan lama");
  });
});

describe("TeamSection live and sending", () => {
  it("reads a colleague's live message only while shown with focus; otherwise the count rises", async () => {
    const focus = vi.spyOn(document, "hasFocus").mockReturnValue(true);
    let unread = 0;
    const { host, shown, calls, core } = await mountTeam({
      "GET /api/org/team-chat/threads": () => [{ ...THREADS[0], unread }, THREADS[1]],
      "POST /api/org/team-chat/read": () => ((unread = 0), null),
    });
    await threadButton("Semua anggota").trigger("click");
    await flushPromises();
    const reads = () => calls("/api/org/team-chat/read").length;
    const live = async (fields) => {
      unread += fields.sender_id === 1 ? 0 : 1;
      host.emit("notif", { event: "team.message", message: msg(fields) });
      await flushPromises();
    };

    await live({ body: "dilihat" });
    expect(reads()).toBe(2);

    await live({ sender_id: 1, body: "dari HP lain" });
    expect(reads()).toBe(2);
    expect(bodies()).toContain("dari HP lain");

    focus.mockReturnValue(false);
    await live({ body: "jendela lain" });
    expect(reads()).toBe(2);
    expect(core.badgeStore.team).toBe(151);

    focus.mockReturnValue(true);
    shown.value = false;
    await flushPromises();
    await live({ body: "layar lain" });
    expect(reads()).toBe(2);
    expect(core.badgeStore.team).toBe(152);

    // Shown again: what arrived meanwhile is read.
    shown.value = true;
    await flushPromises();
    expect(reads()).toBe(3);
    expect(core.badgeStore.team).toBe(150);
    expect(bodies()).toContain("layar lain");
  });

  it("sends with the attached chat, shows a message once, keeps the text on failure", async () => {
    let fail = true;
    let sent;
    const { host, core } = await mountTeam({
      "POST /api/org/team-chat/messages": (body) => {
        if (fail) throw "gagal kirim";
        sent = msg({ ...body, sender_id: 1, recipient_id: 2, body: body.body });
        host.emit("notif", { event: "team.message", message: sent });
        return sent;
      },
    });
    core.navStore.room = {
      device_jid: "628@s.whatsapp.net",
      chat_jid: "62811@s.whatsapp.net",
      name: "Sri",
    };
    await threadButton("Dimas").trigger("click");
    await flushPromises();
    const chip = wrapper.get(".attach");
    expect(chip.text()).toBe("📎 Lampirkan chat: Sri");
    await chip.trigger("click");
    await input().setValue("  cek ini  ");
    await input().trigger("keydown", { key: "Enter" });
    await flushPromises();
    expect(input().element.value).toBe("  cek ini  ");
    expect(core.toastList.map((t) => t.text)).toContain("gagal kirim");

    fail = false;
    await input().trigger("keydown", { key: "Enter", shiftKey: true });
    await flushPromises();
    expect(sent).toBeUndefined();
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Kirim")
      .trigger("click");
    await flushPromises();
    expect(sent).toMatchObject({
      peer: "2",
      body: "cek ini",
      chat_jid: "62811@s.whatsapp.net",
      chat_name: "Sri",
    });
    expect(bodies()).toEqual(["cek ini"]);
    expect(input().element.value).toBe("");
    expect(wrapper.get(".attach").text()).toBe("📎 Lampirkan chat: Sri");
    await wrapper.get(".chat-ref").trigger("click");
    expect(core.navStore.chatRequest).toMatchObject({
      chat_jid: "62811@s.whatsapp.net",
      name: "Sri",
    });
  });
});

describe("TeamSection's row of the open thread", () => {
  // The thread list answers as it did before the message: the row follows the thread anyway.
  it.each([
    [
      "a message sent",
      async () => {
        await input().setValue("Stok parang tinggal 3");
        await input().trigger("keydown", { key: "Enter" });
      },
    ],
    [
      "a colleague's live message",
      async (host) =>
        host.emit("notif", {
          event: "team.message",
          message: msg({ sender_id: 4, sender_name: "Yoga Pratama", recipient_id: 1 }),
        }),
    ],
  ])("%s updates the open thread's row", async (_name, arrive) => {
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
    const { host } = await mountTeam({
      "POST /api/org/team-chat/messages": (body) =>
        msg({ sender_id: 1, recipient_id: 4, body: body.body }),
    });
    await threadButton("Yoga").trigger("click");
    await flushPromises();
    expect(threadButton("Yoga").text()).toContain("Belum ada pesan");
    await arrive(host);
    await flushPromises();
    expect(bodies().length).toBe(1);
    expect(threadButton("Yoga").text()).not.toContain("Belum ada pesan");
    expect(threadButton("Yoga").text()).toMatch(/\d{2}\.\d{2}/);
  });
});

describe("TeamSection and the organisation", () => {
  it("the organisation picker asks before typed team messages go", async () => {
    const { core } = await mountTeam();
    await threadButton("Yoga").trigger("click");
    await flushPromises();
    expect(await pickerLetsGo()).toBe(true);
    await input().setValue("Stok parang tinggal 3");
    await expectPickerAsks(core);
  });
});

// Answers in turn; a text is a failure with that reason.
const inTurn = (answers) => () => {
  const next = answers.shift();
  if (typeof next === "string") throw next;
  return next;
};

describe("TeamSection loading and failures", () => {
  it("says it is loading a thread, and the thread list, until their answers come", async () => {
    let releaseThreads;
    let releasePage;
    await mountTeam({
      "GET /api/org/team-chat/threads": () => new Promise((r) => (releaseThreads = r)),
      "GET /api/org/team-chat/messages": () => new Promise((r) => (releasePage = r)),
    });
    expect(wrapper.find(".side").text()).toContain("Memuat…");
    releaseThreads(THREADS);
    await flushPromises();
    await threadButton("Dimas").trigger("click");
    await flushPromises();
    expect(wrapper.find(".view").text()).toContain("Memuat…");
    expect(wrapper.text()).not.toContain("Mulai obrolan!");
    releasePage([msg({ body: "sudah sampai" })]);
    await flushPromises();
    expect(wrapper.find(".view").text()).not.toContain("Memuat…");
    expect(bodies()).toEqual(["sudah sampai"]);
  });

  it("a thread that cannot be loaded says so instead of reading as empty, and Coba lagi loads it", async () => {
    const { calls } = await mountTeam({
      "GET /api/org/team-chat/messages": inTurn([
        "Layanan sedang gangguan",
        [msg({ body: "akhirnya" })],
      ]),
    });
    await threadButton("Dimas").trigger("click");
    await flushPromises();
    const view = wrapper.find(".view");
    expect(view.text()).toContain("Layanan sedang gangguan");
    expect(view.text()).not.toContain("Mulai obrolan!");
    // Nothing was shown, so nothing was read.
    expect(calls("/api/org/team-chat/read")).toEqual([]);
    await view
      .findAll("button")
      .find((b) => b.text() === "Coba lagi")
      .trigger("click");
    await flushPromises();
    expect(bodies()).toEqual(["akhirnya"]);
    expect(calls("/api/org/team-chat/read")).toHaveLength(1);
  });

  it("keeps the shown messages when older ones cannot be loaded", async () => {
    const full = Array.from({ length: 50 }, (_, i) => msg({ body: `m${i}` }));
    await mountTeam({
      "GET /api/org/team-chat/messages": inTurn([full, "Layanan sedang gangguan"]),
    });
    await threadButton("Dimas").trigger("click");
    await flushPromises();
    const older = wrapper.findAll("button").find((b) => b.text() === "Muat pesan lama");
    await older.trigger("click");
    await flushPromises();
    expect(bodies()).toHaveLength(50);
    expect(wrapper.text()).toContain("Layanan sedang gangguan");
    expect(wrapper.findAll("button").some((b) => b.text() === "Muat pesan lama")).toBe(true);
  });
});
