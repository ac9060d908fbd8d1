import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";
import { rowContact, spokenText } from "../testing/spoken.js";

// The conversation is another component's business; this stand-in records what the
// workspace asks of it.
const pane = vi.hoisted(() => ({ calls: [], props: [] }));
vi.mock("./pane/ChatPane.vue", async () => {
  const { defineComponent, h } = await import("vue");
  const METHODS = [
    "onMessage",
    "onReceipt",
    "onNote",
    "onPresence",
    "onTyping",
    "toggleStatus",
    "toggleNote",
    "jump",
    "reload",
  ];
  return {
    default: defineComponent({
      name: "ChatPane",
      props: [
        "deviceJid",
        "chat",
        "members",
        "quickReplies",
        "labels",
        "labelColor",
        "can",
        "viewers",
        "contactOpen",
        "jumpTo",
        "me",
      ],
      emits: ["update", "contact"],
      setup(props, { expose }) {
        pane.props.push(props);
        expose(
          Object.fromEntries(
            METHODS.map((m) => [
              m,
              (...args) => pane.calls.push([m, props.chat.chat_jid, ...args]),
            ]),
          ),
        );
        return () => h("section", { class: "fake-pane" }, props.chat.name);
      },
    }),
  };
});

const ME = { id: 7, full_name: "Sari Wulandari", email: "sari@toko.test" };
const REPLY = ["org.chat.read", "org.chat.reply", "org.chat.manage", "org.contact.manage"];
const ORGS = [
  { id: 1, name: "Toko Batik", is_owner: false, permissions: REPLY },
  { id: 2, name: "Klinik", is_owner: false, permissions: ["org.chat.read"] },
];
const DEV_A = "6281000@s.whatsapp.net";
const DEV_B = "6282000@s.whatsapp.net";
const DEVICES = [
  { jid: DEV_A, name: "CS", push_name: "", connected: true },
  { jid: DEV_B, name: "Gudang", push_name: "", connected: true },
];
const SRI = "6281111@s.whatsapp.net";
const BUDI = "6282222@s.whatsapp.net";
const chats = () => [
  {
    id: "11",
    device_jid: DEV_A,
    chat_jid: SRI,
    name: "Bu Sri",
    status: "open",
    labels: [],
    unread_count: 2,
    assignee_id: "",
    last_text: "ada stok?",
    last_message_at: "2025-03-05T09:00:00Z",
  },
  {
    id: "12",
    device_jid: DEV_A,
    chat_jid: BUDI,
    name: "Pak Budi",
    status: "open",
    labels: ["vip"],
    unread_count: 0,
    assignee_id: "7",
    last_text: "makasih",
    last_message_at: "2025-03-04T09:00:00Z",
  },
];

let wrapper;
let focused;
// The first import compiles the workspace and everything it pulls in; done once up front, a
// busy machine does not push the first test past its time limit.
beforeAll(() => import("./Workspace.vue"), 30000);
beforeEach(() => {
  pane.calls.length = 0;
  pane.props.length = 0;
  focused = true;
  vi.spyOn(document, "hasFocus").mockImplementation(() => focused);
  // happy-dom lays nothing out; give the list a height so its rows are drawn.
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(600);
});
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  localStorage.clear();
  document.body.innerHTML = "";
});

async function start({ settings = { org_id: 1, device_jid: "" }, orgs = ORGS, ...handlers } = {}) {
  const host = installFakeHost({
    Orgs: () => orgs,
    SelectOrg: () => null,
    Devices: () => DEVICES,
    SelectDevice: () => null,
    Members: () => [{ user_id: 3, name: "Rina", email: "rina@toko.test" }],
    QuickReplies: () => [],
    Labels: () => [{ name: "vip", color: "purple" }],
    CSSettings: () => ({ sla_minutes: 0 }),
    Chats: (filter) => (filter.device_jid === DEV_A ? chats() : []),
    MarkRead: () => null,
    SetUnread: () => null,
    Notify: () => null,
    AutoStart: () => false,
    Live: () => true,
    ...handlers,
  });
  const core = await import("../core.js");
  const { default: Workspace } = await import("./Workspace.vue");
  wrapper = mount(Workspace, { props: { user: ME, settings }, attachTo: document.body });
  await flushPromises();
  return { host, core };
}

const calls = (host, method) => host.calls.filter((c) => c.method === method).map((c) => c.args);
const rows = () => wrapper.findAll('[role="option"]');
// A row is named by its content, the contact first ("Pak Budi, 1 belum dibaca, …").
const row = (name) => rows().find((r) => `${spokenText(r)},`.startsWith(`${name},`));
const press = (key, extra = {}) =>
  window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true, ...extra }));

describe("start-up", () => {
  it("chooses the remembered organisation and number and lists that number's chats", async () => {
    const { host, core } = await start({ settings: { org_id: "1", device_jid: DEV_B } });
    expect(calls(host, "SelectOrg")).toEqual([[1]]);
    expect(core.orgStore.id).toBe(1);
    expect(calls(host, "SelectDevice")).toEqual([[DEV_B]]);
    expect(calls(host, "Chats")).toEqual([
      [
        {
          device_jid: DEV_B,
          status: "open",
          assignee: "",
          unanswered: false,
          label: "",
          sort: "",
          offset: 0,
        },
      ],
    ]);
    expect(wrapper.text()).toContain("Belum ada percakapan.");
    expect(wrapper.vm.deviceJid).toBe(DEV_B);
    expect(wrapper.vm.devices).toHaveLength(2);
  });

  it("falls back to the first organisation and number, and counts the unread for the title", async () => {
    const { host } = await start({ settings: { org_id: 99, device_jid: "gone" } });
    expect(calls(host, "SelectDevice")).toEqual([[DEV_A]]);
    expect(rows().map(rowContact)).toEqual(["Bu Sri", "Pak Budi"]);
    expect(calls(host, "SetUnread").at(-1)).toEqual([2]);
    expect(wrapper.get('[role="tab"][aria-selected="true"]').text()).toBe("Semua2");
    // The feed answered "connected" before any event came.
    expect(wrapper.get(".feed").text()).toBe("Terhubung");
  });

  it.each([
    ["no organisation", { orgs: [] }, "Akun ini belum tergabung di organisasi mana pun."],
    [
      "no number",
      { Devices: () => [] },
      "Belum ada nomor WhatsApp yang bisa kamu akses di organisasi ini.",
    ],
    [
      "a failing list",
      {
        Chats: () => {
          throw "permintaan gagal (HTTP 502)";
        },
      },
      "permintaan gagal (HTTP 502)",
    ],
  ])("says so when there is %s", async (_, options, text) => {
    await start(options);
    expect(wrapper.get('[role="alert"]').text()).toBe(text);
    // An error is no empty list, and nothing is loading any more.
    expect(wrapper.text()).not.toContain("Belum ada percakapan.");
    expect(wrapper.text()).not.toContain("Memuat…");
  });

  it.each([
    ["the organisation's numbers", "Devices"],
    ["the number's choice", "SelectDevice"],
    ["the first page", "Chats"],
  ])("says Memuat… while %s is on its way, never that there are no chats", async (_, method) => {
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const answers = {
      Devices: () => DEVICES,
      SelectDevice: () => null,
      Chats: (filter) => (filter.device_jid === DEV_A ? chats() : []),
    };
    await start({ [method]: async (...args) => (await held, answers[method](...args)) });
    expect(wrapper.get(".empty").text()).toBe("Memuat…");
    expect(wrapper.text()).not.toContain("Belum ada percakapan.");
    release();
    await flushPromises();
    expect(rows().map(rowContact)).toEqual(["Bu Sri", "Pak Budi"]);
    expect(wrapper.find(".empty").exists()).toBe(false);
  });

  it("says Memuat… from the moment another number is chosen until its list arrives", async () => {
    let release;
    await start({
      Chats: (filter) =>
        filter.device_jid === DEV_A ? chats() : new Promise((resolve) => (release = resolve)),
    });
    const switching = wrapper.vm.selectDevice(DEV_B);
    await flushPromises();
    expect(wrapper.get(".empty").text()).toBe("Memuat…");
    release([]);
    await switching;
    await flushPromises();
    expect(wrapper.get(".empty").text()).toBe("Belum ada percakapan.");
  });
});

describe("opening a chat", () => {
  it("marks it read, opens its pane and names it as the room", async () => {
    const { host, core } = await start();
    await row("Bu Sri").trigger("click");
    await flushPromises();
    expect(calls(host, "MarkRead")).toEqual([[DEV_A, SRI]]);
    expect(calls(host, "SetUnread").at(-1)).toEqual([0]);
    expect(row("Bu Sri").attributes("aria-selected")).toBe("true");
    expect(row("Bu Sri").find(".count").exists()).toBe(false);
    expect(pane.props.at(-1)).toMatchObject({ deviceJid: DEV_A, jumpTo: "", me: ME });
    expect(pane.props.at(-1).chat.chat_jid).toBe(SRI);
    expect(core.navStore.room).toEqual({ device_jid: DEV_A, chat_jid: SRI, name: "Bu Sri" });

    // A chat without unread messages is not marked again.
    await row("Pak Budi").trigger("click");
    expect(calls(host, "MarkRead")).toHaveLength(1);
  });

  it("answers a request from another screen with a new chat when the list lacks it", async () => {
    const { core } = await start();
    core.openChat({ device_jid: DEV_A, phone: "0899", name: "Bu Ani" });
    await flushPromises();
    expect(pane.props.at(-1).chat).toMatchObject({
      id: "",
      chat_jid: "0899@s.whatsapp.net",
      name: "Bu Ani",
    });
    expect(core.navStore.room).toMatchObject({ chat_jid: "0899@s.whatsapp.net", name: "Bu Ani" });
  });

  it("opens the chat of a clicked notification", async () => {
    const { host, core } = await start();
    core.goSection("home");
    host.emit("notify:open", { chat_jid: BUDI });
    await flushPromises();
    expect(core.navStore.section).toBe("chat");
    expect(pane.props.at(-1).chat.chat_jid).toBe(BUDI);
  });
});

describe("live frames", () => {
  const message = (fields) => ({
    kind: "message",
    chat_name: "",
    message: {
      device_jid: DEV_A,
      chat_jid: SRI,
      from_me: false,
      text: "[image] nota",
      sent_at: "2025-03-05T10:00:00Z",
      ...fields,
    },
  });

  it("keeps quiet during do-not-disturb, while the count and the title go on", async () => {
    const allDay = {
      quiet: true,
      quietFrom: "00:00",
      quietTo: "00:00",
      quietDays: [0, 1, 2, 3, 4, 5, 6],
    };
    localStorage.setItem("pelaso-chat:prefs", JSON.stringify(allDay));
    const { host } = await start();
    host.emit("frame", message({}));
    await flushPromises();
    expect(row("Bu Sri").find(".count").text()).toBe("3");
    expect(calls(host, "SetUnread").at(-1)).toEqual([3]);
    expect(calls(host, "Notify")).toEqual([]);
  });

  it("counts an incoming message in a chat not open, retitles and notifies", async () => {
    const { host } = await start();
    host.emit("frame", message({}));
    await flushPromises();
    expect(row("Bu Sri").find(".count").text()).toBe("3");
    expect(row("Bu Sri").text()).toContain("📷 Foto · nota");
    expect(calls(host, "SetUnread").at(-1)).toEqual([3]);
    expect(calls(host, "Notify")).toEqual([[SRI, "Bu Sri", "3 pesan baru · nota"]]);
    expect(calls(host, "MarkRead")).toEqual([]);
  });

  it("marks read at once what arrives in the open chat while the window has focus", async () => {
    const { host } = await start();
    await row("Bu Sri").trigger("click");
    host.emit("frame", message({}));
    await flushPromises();
    expect(calls(host, "MarkRead")).toHaveLength(2);
    expect(calls(host, "Notify")).toEqual([]);
    expect(pane.calls).toContainEqual([
      "onMessage",
      SRI,
      expect.objectContaining({ text: "[image] nota" }),
    ]);
    // The chat record the service sends with the message predates the read mark.
    const title = calls(host, "SetUnread").length;
    host.emit("frame", {
      kind: "chat",
      chat: { device_jid: DEV_A, chat_jid: SRI, status: "open", unread_count: 1 },
    });
    await flushPromises();
    expect(row("Bu Sri").find(".count").exists()).toBe(false);
    expect(calls(host, "SetUnread").slice(title)).toEqual([]);

    focused = false;
    host.emit("frame", message({ text: "halo?" }));
    await flushPromises();
    expect(row("Bu Sri").find(".count").text()).toBe("1");
    expect(calls(host, "Notify")).toEqual([[SRI, "Bu Sri", "halo?"]]);
  });

  it("ignores frames of another number and hands the open chat's frames to its pane", async () => {
    const { host } = await start();
    host.emit("frame", message({ device_jid: DEV_B }));
    await row("Pak Budi").trigger("click");
    const receipt = { device_jid: DEV_A, chat_jid: BUDI, message_ids: ["m1"], status: "read" };
    host.emit("frame", { kind: "receipt", receipt });
    host.emit("frame", { kind: "note", note: { device_jid: DEV_A, id: 4 }, deleted: true });
    host.emit("frame", { kind: "typing", typing: { device_jid: DEV_B, chat_jid: BUDI } });
    await flushPromises();
    expect(calls(host, "Notify")).toEqual([]);
    expect(row("Bu Sri").find(".count").text()).toBe("2");
    expect(pane.calls).toEqual([
      ["onReceipt", BUDI, receipt],
      ["onNote", BUDI, { device_jid: DEV_A, id: 4 }, true],
    ]);
  });

  it("reloads the list and the pane after the feed comes back, not on the first connection", async () => {
    const { host } = await start({ Live: () => false });
    await row("Bu Sri").trigger("click");
    host.emit("live", true);
    await flushPromises();
    expect(calls(host, "Chats")).toHaveLength(1);
    host.emit("live", false);
    await flushPromises();
    expect(wrapper.get(".feed").text()).toBe("Menyambung ulang…");
    host.emit("live", true);
    await flushPromises();
    expect(calls(host, "Chats")).toHaveLength(2);
    expect(pane.calls).toEqual([["reload", SRI]]);
  });

  it.each([
    [
      "the PC wakes from sleep",
      () => {
        const later = Date.now() + 3600000;
        vi.spyOn(Date, "now").mockReturnValue(later);
        window.dispatchEvent(new Event("focus"));
      },
    ],
    ["the network comes back", () => window.dispatchEvent(new Event("online"))],
  ])(
    "fetches the list and the open chat again when %s, while the feed counts as up",
    async (_, happen) => {
      const { host } = await start({ Live: () => true });
      await row("Bu Sri").trigger("click");
      await flushPromises();
      happen();
      await flushPromises();
      expect(calls(host, "Chats")).toHaveLength(2);
      expect(pane.calls).toEqual([["reload", SRI]]);
      vi.mocked(Date.now).mockRestore?.();

      // With the feed down, its reconnection does the catch-up instead.
      host.emit("live", false);
      await flushPromises();
      window.dispatchEvent(new Event("online"));
      await flushPromises();
      expect(calls(host, "Chats")).toHaveLength(2);
    },
  );

  it.each([
    ["focused, marks what the catch-up brought read", true, [[DEV_A, SRI]], 0],
    ["without focus, leaves it unread", false, [], 3],
  ])("in the open chat after the feed comes back, %s", async (_, focus, marked, title) => {
    let unreadAfter = 0;
    const { host } = await start({
      Chats: (filter) =>
        filter.device_jid === DEV_A
          ? chats().map((c) => (c.chat_jid === SRI ? { ...c, unread_count: unreadAfter } : c))
          : [],
    });
    await row("Bu Sri").trigger("click");
    await flushPromises();
    host.calls.length = 0;
    host.emit("live", false);
    await flushPromises();
    unreadAfter = 3;
    focused = focus;
    host.emit("live", true);
    await flushPromises();
    expect(calls(host, "MarkRead")).toEqual(marked);
    expect(calls(host, "SetUnread").at(-1)).toEqual([title]);
  });

  it("asks before signing out while messages wait for the connection", async () => {
    await start({
      SendText: () => {
        throw "unsent|tidak bisa terhubung ke server: Couldn't connect to server";
      },
    });
    const signOut = () => wrapper.findAll("button").find((b) => b.text() === "Keluar akun");
    await signOut().trigger("click");
    await flushPromises();
    expect(wrapper.emitted("logout")).toHaveLength(1);

    const { submit } = await import("./composer/outbox.js");
    const { confirmStore, closeConfirm } = await import("../stores/confirm.js");
    const out = {
      kind: "text",
      deviceJid: DEV_A,
      chatJid: SRI,
      text: "a",
      replyToId: "",
      jids: [],
    };
    await submit(`1|${DEV_A}|${SRI}`, { id: "tmp-1", status: "pending", text: "a", out }).done;
    await submit(`1|${DEV_A}|${SRI}`, { id: "tmp-2", status: "pending", text: "b", out }).done;
    for (const [answer, signedOut] of [
      [false, 1],
      [true, 2],
    ]) {
      await signOut().trigger("click");
      await flushPromises();
      expect(confirmStore).toMatchObject({ open: true, title: "Keluar akun?" });
      expect(confirmStore.body).toContain("2 pesan belum terkirim");
      closeConfirm(answer);
      await flushPromises();
      expect(wrapper.emitted("logout")).toHaveLength(signedOut);
    }
  });

  it("stops listening and clears the title's count when it closes", async () => {
    const { host } = await start();
    wrapper.unmount();
    wrapper = null;
    await flushPromises();
    expect(calls(host, "SetUnread").at(-1)).toEqual([0]);
    const before = host.calls.length;
    host.emit("frame", message({}));
    press("n", { ctrlKey: true });
    await flushPromises();
    expect(host.calls.length).toBe(before);
  });
});

describe("shortcuts", () => {
  it.each([
    ["an agent who may reply", 1, true],
    ["an agent who may only read", 2, false],
  ])("Ctrl+N opens the new chat for %s: %s", async (_, orgId, opens) => {
    await start({ settings: { org_id: orgId }, PhoneBook: () => [] });
    const event = new KeyboardEvent("keydown", { key: "n", ctrlKey: true, cancelable: true });
    window.dispatchEvent(event);
    await flushPromises();
    expect(
      document.querySelector('[role="dialog"][aria-labelledby="new-chat-title"]') !== null,
    ).toBe(opens);
    expect(event.defaultPrevented).toBe(opens);
    expect(wrapper.find('button[aria-label="Chat baru"]').exists()).toBe(opens);
  });

  it("Ctrl+N does nothing without a number", async () => {
    await start({ Devices: () => [] });
    press("n", { ctrlKey: true });
    await flushPromises();
    expect(document.querySelector('[aria-labelledby="new-chat-title"]')).toBeNull();
  });

  it("Ctrl+I toggles the contact panel of the open chat", async () => {
    await start({ Contact: () => ({ name: "Sri", tags: [] }) });
    press("i", { ctrlKey: true });
    await flushPromises();
    expect(wrapper.find('aside[aria-label="Kontak"]').exists()).toBe(false);
    await row("Bu Sri").trigger("click");
    press("i", { ctrlKey: true });
    await flushPromises();
    expect(wrapper.find('aside[aria-label="Kontak"]').exists()).toBe(true);
    expect(pane.props.at(-1).contactOpen).toBe(true);
    press("i", { ctrlKey: true });
    await flushPromises();
    expect(wrapper.find('aside[aria-label="Kontak"]').exists()).toBe(false);
  });

  it("Ctrl+Shift+E toggles the status of a listed chat, never of a new one", async () => {
    const { core } = await start();
    await row("Bu Sri").trigger("click");
    press("E", { ctrlKey: true, shiftKey: true });
    core.openChat({ device_jid: DEV_A, phone: "0899" });
    await flushPromises();
    press("E", { ctrlKey: true, shiftKey: true });
    press("N", { ctrlKey: true, shiftKey: true });
    expect(pane.calls).toEqual([
      ["toggleStatus", SRI],
      ["toggleNote", "0899@s.whatsapp.net"],
    ]);
  });

  it("Ctrl+/ shows the shortcuts from any section and Escape hides them; Ctrl+F only in the inbox", async () => {
    const { core } = await start();
    const help = () => document.querySelector('[role="dialog"][aria-labelledby="help-title"]');
    const search = wrapper.get('input[aria-label="Cari chat"]').element;
    core.goSection("home");
    press("/", { ctrlKey: true });
    press("f", { ctrlKey: true });
    await flushPromises();
    expect(help().textContent).toContain("Shortcut keyboard");
    expect(help().textContent).toContain("Ganti Balas ↔ Catatan");
    expect(document.activeElement).not.toBe(search);
    press("Escape");
    await flushPromises();
    expect(help()).toBeNull();

    core.goSection("chat");
    press("f", { ctrlKey: true });
    await flushPromises();
    expect(document.activeElement).toBe(search);
  });

  it("Alt+↓ walks the list and stays on the last chat; zoom keys step and are kept", async () => {
    const { host } = await start();
    press("ArrowDown", { altKey: true });
    press("ArrowDown", { altKey: true });
    press("ArrowDown", { altKey: true });
    await flushPromises();
    expect(pane.props.at(-1).chat.chat_jid).toBe(BUDI);
    expect(calls(host, "MarkRead")).toEqual([[DEV_A, SRI]]);

    press("=", { ctrlKey: true });
    await flushPromises();
    expect(document.documentElement.style.zoom).toBe("1.1");
    expect(JSON.parse(localStorage.getItem("pelaso-chat:prefs")).zoom).toBe(1.1);
    press("0", { ctrlKey: true });
    await flushPromises();
    expect(document.documentElement.style.zoom).toBe("1");
  });
});

describe("around the list", () => {
  it("resolves a chat from its right-click menu, which takes it off the Semua tab", async () => {
    const { host } = await start({
      SetStatus: (device, jid, status) => ({ ...chats()[1], status }),
      SetPinned: () => {
        throw "tidak punya izin";
      },
    });
    await row("Pak Budi").trigger("contextmenu", { clientX: 5000, clientY: 5000 });
    const menu = () => document.querySelector('[role="menu"]');
    const items = () => [...menu().querySelectorAll('[role="menuitem"]')];
    expect(items().map((b) => b.textContent.trim())).toEqual([
      "📌 Sematkan",
      "✓ Tandai selesai",
      "Tandai dibaca",
    ]);
    expect(items()[2].disabled).toBe(true);
    // Kept inside the (1024 × 768) window.
    expect(menu().style.left).toBe(`${window.innerWidth - 200}px`);
    expect(menu().style.top).toBe(`${window.innerHeight - 140}px`);

    items()[1].click();
    await flushPromises();
    expect(menu()).toBeNull();
    expect(calls(host, "SetStatus")).toEqual([[DEV_A, BUDI, "resolved"]]);
    expect(rows().map(rowContact)).toEqual(["Bu Sri"]);

    await row("Bu Sri").trigger("contextmenu", { clientX: 10, clientY: 10 });
    items()[0].click();
    await flushPromises();
    expect(wrapper.get('[role="alert"]').text()).toBe("tidak punya izin");
  });

  it("keeps an open chat that left the tab on screen until another is chosen", async () => {
    const { host } = await start();
    await row("Pak Budi").trigger("click");
    host.emit("frame", { kind: "chat", chat: { ...chats()[1], status: "resolved" } });
    await flushPromises();
    expect(row("Pak Budi").exists()).toBe(true);
    expect(pane.props.at(-1).chat.status).toBe("resolved");
    await row("Bu Sri").trigger("click");
    expect(row("Pak Budi")).toBeUndefined();
  });

  it("shows who types or looks, and forgets a colleague silent for 35 s at the next tick", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    const { host } = await start();
    const viewer = (fields) => ({
      kind: "viewer",
      viewer: { device_jid: DEV_A, chat_jid: SRI, user_id: 3, name: "Rina", ...fields },
    });
    host.emit("frame", viewer({ typing: true }));
    host.emit("frame", viewer({ user_id: 7, name: "Sari" }));
    await flushPromises();
    expect(row("Bu Sri").text()).toContain("✎ Rina mengetik…");

    vi.advanceTimersByTime(10_000);
    await flushPromises();
    expect(row("Bu Sri").get('[title="Rina sedang melihat"]').text()).toBe("👁");

    vi.advanceTimersByTime(30_000);
    await flushPromises();
    expect(row("Bu Sri").find('[title$="sedang melihat"]').exists()).toBe(false);
  });

  it("counts an SLA badge up by the minute with nothing else happening, and not while hidden", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    const since = new Date(Date.now() - 14.5 * 60_000).toISOString();
    await start({
      CSSettings: () => ({ sla_minutes: 15 }),
      Chats: () => chats().map((c, i) => (i === 0 ? { ...c, waiting_since: since } : c)),
    });
    const badge = () => row("Bu Sri").find('[title="Melewati SLA 15 menit"]');
    expect(badge().exists()).toBe(false);
    await vi.advanceTimersByTimeAsync(31_000);
    expect(badge().text()).toBe("15 mnt");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(badge().text()).toBe("16 mnt");

    const shown = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    document.dispatchEvent(new Event("visibilitychange"));
    await vi.advanceTimersByTimeAsync(5 * 60_000);
    expect(badge().text()).toBe("16 mnt");
    shown.mockReturnValue("visible");
    document.dispatchEvent(new Event("visibilitychange"));
    await flushPromises();
    expect(badge().text()).toBe("21 mnt");
  });

  it("opens a message hit at that message, in a new chat when the list lacks it", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const hit = { id: 5, chat_jid: "6283333@s.whatsapp.net", message_id: "W5", text: "stok habis" };
    const { host } = await start({ SearchMessages: () => [hit] });
    const search = wrapper.get('input[aria-label="Cari chat"]');
    await search.setValue("s");
    await vi.advanceTimersByTimeAsync(1000);
    expect(calls(host, "SearchMessages")).toEqual([]);
    await search.setValue("stok");
    await vi.advanceTimersByTimeAsync(350);
    expect(calls(host, "SearchMessages")).toEqual([[DEV_A, "stok"]]);
    expect(rows().map(rowContact)).toEqual(["Bu Sri"]);
    const found = wrapper.get('section[aria-label="Pesan"]');
    expect(found.text()).toContain("+6283333");
    await found.get("button").trigger("click");
    expect(pane.props.at(-1)).toMatchObject({ jumpTo: "W5" });
    expect(pane.props.at(-1).chat).toMatchObject({ id: "", chat_jid: hit.chat_jid });
  });

  it("warns about and notifies a number that was logged out of WhatsApp", async () => {
    const { host } = await start();
    host.emit("frame", {
      kind: "device",
      device: { device_jid: DEV_A, connected: false, reason: "logged_out" },
    });
    await flushPromises();
    expect(wrapper.text()).toContain(
      "Nomor ini sedang terputus dari WhatsApp. Pesan mungkin tertunda.",
    );
    expect(calls(host, "Notify")).toEqual([
      ["", "Nomor CS terputus", "Keluar dari WhatsApp, perlu pairing ulang"],
    ]);
  });
});

describe("nothing the customer or the agent sent is hidden or misrouted", () => {
  const message = (fields) => ({
    kind: "message",
    chat_name: "",
    message: {
      device_jid: DEV_A,
      chat_jid: SRI,
      from_me: false,
      text: "halo?",
      sent_at: "2025-03-05T10:00:00Z",
      ...fields,
    },
  });
  // A host method that answers only when the test says so.
  function held() {
    const waiting = [];
    const fn = (...args) => new Promise((resolve) => waiting.push({ args, resolve }));
    return { fn, waiting };
  }

  it("keeps the open chat when a background reload no longer lists it", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    let listed = chats();
    const { host } = await start({
      Chats: () => listed,
      SetStatus: (_d, _j, status) => ({ ...chats()[1], status }),
    });
    await row("Pak Budi").trigger("click");
    listed = [chats()[0]];
    host.emit("frame", { kind: "chat", chat: { ...chats()[1], status: "resolved" } });
    // A customer not in the list writes: the list reloads without the resolved chat.
    host.emit("frame", message({ chat_jid: "6289999@s.whatsapp.net" }));
    await vi.advanceTimersByTimeAsync(600);
    await flushPromises();
    expect(calls(host, "Chats")).toHaveLength(2);
    expect(pane.props.at(-1).chat.chat_jid).toBe(BUDI);
    expect(wrapper.find(".fake-pane").exists()).toBe(true);
  });

  it("counts and notifies while another section is shown, and a focused window marks nothing hidden read", async () => {
    const { host, core } = await start();
    await row("Bu Sri").trigger("click");
    core.goSection("reports");
    await flushPromises();
    host.emit("frame", message({}));
    await flushPromises();
    expect(calls(host, "MarkRead")).toHaveLength(1);
    expect(row("Bu Sri").find(".count").text()).toBe("1");
    expect(calls(host, "Notify")).toEqual([[SRI, "Bu Sri", "halo?"]]);
    window.dispatchEvent(new Event("focus"));
    await flushPromises();
    expect(calls(host, "MarkRead")).toHaveLength(1);

    core.goSection("chat");
    await flushPromises();
    expect(calls(host, "MarkRead")).toHaveLength(2);
    expect(row("Bu Sri").find(".count").exists()).toBe(false);
  });

  it("applies frames that arrive while a reload is out on top of its answer", async () => {
    const list = held();
    const { host } = await start();
    host.handlers.Chats = list.fn;
    wrapper.get('[role="tab"]:not([aria-selected="true"])').trigger("click");
    await flushPromises();
    // Back to "Semua": this load is answered late, with rows that predate the frames.
    await wrapper.findAll('[role="tab"]')[0].trigger("click");
    await flushPromises();
    host.emit("frame", message({ sent_at: "2025-03-05T10:00:00Z", text: "masih ada?" }));
    host.emit("frame", {
      kind: "chat",
      chat: { ...chats()[1], status: "open", labels: ["vip", "baru"] },
    });
    await flushPromises();
    for (const w of list.waiting) w.resolve(chats());
    await flushPromises();
    expect(row("Bu Sri").find(".count").text()).toBe("3");
    expect(row("Bu Sri").text()).toContain("masih ada?");
    expect(calls(host, "SetUnread").at(-1)).toEqual([3]);
  });

  it("drops an action's answer after the number was switched", async () => {
    const pin = held();
    const { host } = await start({
      Chats: (filter) => chats().map((c) => ({ ...c, device_jid: filter.device_jid })),
      SetPinned: pin.fn,
    });
    await row("Pak Budi").trigger("contextmenu", { clientX: 10, clientY: 10 });
    document.querySelector('[role="menuitem"]').click();
    await flushPromises();
    await wrapper.vm.selectDevice(DEV_B);
    await flushPromises();
    pin.waiting[0].resolve({ ...chats()[1], pinned_at: "2025-03-05T11:00:00Z" });
    await flushPromises();
    expect(rowContact(row("Pak Budi"))).toBe("Pak Budi");
    expect(rows().map(rowContact)).toEqual(["Bu Sri", "Pak Budi"]);
    expect(row("Pak Budi").find('[title="Disematkan"]').exists()).toBe(false);
  });

  it("gives the title's count to the host one at a time, the latest last", async () => {
    const unread = held();
    const { host } = await start({ SetUnread: unread.fn });
    expect(calls(host, "SetUnread")).toEqual([[0]]);
    unread.waiting[0].resolve(null);
    await flushPromises();
    host.emit("frame", message({ sent_at: "2025-03-05T10:00:00Z" }));
    host.emit("frame", message({ sent_at: "2025-03-05T10:01:00Z" }));
    await flushPromises();
    expect(calls(host, "SetUnread")).toEqual([[0], [2]]);
    unread.waiting[1].resolve(null);
    await flushPromises();
    expect(calls(host, "SetUnread")).toEqual([[0], [2], [4]]);
  });

  it("keeps drafts and unsent texts when it closes: only the root view forgets them", async () => {
    await start();
    const drafts = await import("./composer/drafts.js");
    drafts.keepDraft(drafts.chatKey(1, DEV_A, SRI), "rahasia pelanggan");
    wrapper.unmount();
    wrapper = null;
    expect(drafts.draftFor(drafts.chatKey(1, DEV_A, SRI))).toBe("rahasia pelanggan");
    drafts.clearDrafts();
  });
});

describe("the list by keyboard", () => {
  it.each(["ArrowDown", "Enter"])("%s in the search field enters the results", async (key) => {
    const { host } = await start();
    const search = wrapper.get('input[aria-label="Cari chat"]');
    await search.setValue("budi");
    await flushPromises();
    search.element.focus();
    await search.trigger("keydown", { key });
    await flushPromises();
    expect(rowContact(document.activeElement)).toBe("Pak Budi");
    // Reaching a row opens nothing and marks nothing read.
    expect(pane.props).toHaveLength(0);
    expect(calls(host, "MarkRead")).toEqual([]);
  });
});

describe("the account menu by keyboard", () => {
  it("takes the focus when it opens and gives it back to its button on Escape", async () => {
    await start();
    const toggle = wrapper.get("button[aria-expanded]");
    toggle.element.focus();
    await toggle.trigger("click");
    await flushPromises();
    const menu = wrapper.get('[aria-label="Menu akun"]');
    expect(menu.element.contains(document.activeElement)).toBe(true);
    press("Escape");
    await flushPromises();
    expect(menu.isVisible()).toBe(false);
    expect(document.activeElement).toBe(toggle.element);
  });
});

describe("dialogs over the workspace", () => {
  it("pause the inbox shortcuts while open, and the help returns the focus", async () => {
    await start({ PhoneBook: () => [] });
    const search = wrapper.get('input[aria-label="Cari chat"]').element;
    const opener = wrapper.get('button[aria-label="Chat baru"]').element;
    opener.focus();
    press("/", { ctrlKey: true });
    await flushPromises();
    const help = document.querySelector('[role="dialog"][aria-labelledby="help-title"]');
    expect(help.contains(document.activeElement)).toBe(true);
    press("ArrowDown", { altKey: true });
    press("f", { ctrlKey: true });
    await flushPromises();
    expect(pane.props).toEqual([]);
    expect(document.activeElement).not.toBe(search);
    press("Escape");
    await flushPromises();
    expect(document.activeElement).toBe(opener);

    press("n", { ctrlKey: true });
    await flushPromises();
    press("ArrowDown", { altKey: true });
    await flushPromises();
    expect(pane.props).toEqual([]);
  });

  it("the new chat leaves the inbox behind out of reach and gives the focus back", async () => {
    await start({ PhoneBook: () => [] });
    const opener = wrapper.get('button[aria-label="Chat baru"]');
    opener.element.focus();
    await opener.trigger("click");
    await flushPromises();
    const dialog = document.querySelector('[role="dialog"][aria-labelledby="new-chat-title"]');
    expect(dialog.contains(document.activeElement)).toBe(true);
    expect(dialog.closest("[inert]")).toBeNull();
    const list = wrapper.get('[role="listbox"][aria-label="Daftar chat"]').element;
    expect(list.closest("[inert]")).not.toBeNull();
    expect(opener.element.closest("[inert]")).not.toBeNull();
    press("Escape");
    await flushPromises();
    expect(document.querySelector('[aria-labelledby="new-chat-title"]')).toBeNull();
    expect(document.querySelectorAll("[inert]")).toHaveLength(0);
    expect(document.activeElement).toBe(opener.element);
  });
});

describe("the row menu by keyboard", () => {
  it("moves with the arrow keys and gives the focus back on Escape", async () => {
    await start();
    const search = wrapper.get('input[aria-label="Cari chat"]').element;
    search.focus();
    await row("Pak Budi").trigger("contextmenu", { clientX: 10, clientY: 10 });
    await flushPromises();
    const items = [...document.querySelectorAll('[role="menuitem"]')];
    expect(document.activeElement).toBe(items[0]);
    const arrow = (key) =>
      document.activeElement.dispatchEvent(
        new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }),
      );
    arrow("ArrowDown");
    expect(document.activeElement).toBe(items[1]);
    // "Tandai dibaca" is disabled (nothing unread): the next stop is the first again.
    arrow("ArrowDown");
    expect(document.activeElement).toBe(items[0]);
    arrow("ArrowUp");
    expect(document.activeElement).toBe(items[1]);
    arrow("Escape");
    await flushPromises();
    expect(document.querySelector('[role="menu"]')).toBeNull();
    expect(document.activeElement).toBe(search);
  });
});

describe("unsaved contact edits", () => {
  it.each([
    ["Ctrl+I", async () => press("i", { ctrlKey: true })],
    ["its ✕", async () => wrapper.get('button[aria-label="Tutup kontak"]').trigger("click")],
    ["another chat", async () => row("Pak Budi").trigger("click")],
  ])("are asked about before %s drops them", async (_, leave) => {
    const { core } = await start({ Contact: () => ({ name: "Sri", tags: [] }) });
    await row("Bu Sri").trigger("click");
    press("i", { ctrlKey: true });
    await flushPromises();
    const name = () => wrapper.find('aside[aria-label="Kontak"] input');
    await name().setValue("Sri Rahayu");
    await leave();
    await flushPromises();
    expect(core.confirmStore).toMatchObject({ open: true, title: "Buang perubahan kontak?" });
    core.closeConfirm(false);
    await flushPromises();
    expect(name().element.value).toBe("Sri Rahayu");
    expect(pane.props.at(-1).chat.chat_jid).toBe(SRI);

    await leave();
    await flushPromises();
    core.closeConfirm(true);
    await flushPromises();
    expect(name().exists() && name().element.value === "Sri Rahayu").toBe(false);
  });
});
