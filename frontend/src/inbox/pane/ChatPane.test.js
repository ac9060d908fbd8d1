import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const DEV = "62800@s.whatsapp.net";
const CHAT = "62811@s.whatsapp.net";
const GROUP = "1203630@g.us";
const ME = { id: 7, full_name: "Sari Wulandari" };
const MEMBERS = { 7: "Sari", 8: "Budi", 9: "Citra" };
const at = (n) => new Date(Date.UTC(2025, 2, 12, 2, 0, 0) + n * 60000).toISOString();
const message = (n, extra = {}) => ({
  id: String(n),
  message_id: `w${n}`,
  chat_jid: CHAT,
  from_me: false,
  text: `pesan ${n}`,
  sent_at: at(n),
  status: "",
  ...extra,
});

// happy-dom lays nothing out: the thread gets a 600 px view, and the few items of these
// threads all fit in it (see ThreadView.test.js for long threads).
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(600);
});

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  document.body.innerHTML = "";
});

// Timers of the pane under test control; flushPromises keeps its real setImmediate.
const fakeTimers = () =>
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });

async function openPane({ handlers = {}, chat = {}, perms = [], props = {} } = {}) {
  const host = installFakeHost({
    MediaBase: () => "",
    Messages: () => [],
    Notes: () => [],
    Scheduled: () => [],
    Viewing: () => null,
    Presence: () => null,
    ...handlers,
  });
  const { default: ChatPane } = await import("./ChatPane.vue");
  const { draftsByChat } = await import("../composer/drafts.js");
  wrapper = mount(ChatPane, {
    props: {
      deviceJid: DEV,
      chat: {
        id: "c1",
        device_jid: DEV,
        chat_jid: CHAT,
        name: "Ana",
        status: "open",
        labels: [],
        assignee_id: "7",
        transfer_to: "",
        pinned_at: null,
        ...chat,
      },
      members: MEMBERS,
      can: (key) => perms.includes(key),
      me: ME,
      ...props,
    },
    attachTo: document.body,
  });
  await flushPromises();
  return { host, wrapper, draftsByChat };
}

const calls = (host, method) => host.calls.filter((c) => c.method === method).map((c) => c.args);
const button = (w, text) => w.findAll("button").find((b) => b.text() === text);
const bubbles = (w) => w.findAll('[role="log"] .row');
const input = (w) => w.get('textarea[aria-label="Tulis pesan"]');

async function type(w, text) {
  await input(w).setValue(text);
  await input(w).trigger("keydown", { key: "Enter" });
  await flushPromises();
}

describe("opening and closing", () => {
  it.each([
    ["a one-to-one chat", CHAT, true],
    ["a group", GROUP, false],
  ])("%s loads the thread and announces the agent", async (_, chatJid, presence) => {
    fakeTimers();
    const { host } = await openPane({ chat: { chat_jid: chatJid } });
    expect(calls(host, "Messages")).toEqual([[DEV, chatJid, "", ""]]);
    expect(calls(host, "Notes")).toEqual([[DEV, chatJid]]);
    expect(calls(host, "Scheduled")).toEqual([[DEV, chatJid]]);
    expect(calls(host, "Viewing")).toEqual([[DEV, chatJid, false, false]]);
    expect(calls(host, "Presence")).toEqual(presence ? [[DEV, chatJid]] : []);
    expect(document.activeElement).toBe(input(wrapper).element);

    await vi.advanceTimersByTimeAsync(30000);
    expect(calls(host, "Viewing")).toHaveLength(3);

    wrapper.unmount();
    wrapper = null;
    expect(calls(host, "Viewing").at(-1)).toEqual([DEV, chatJid, false, true]);
    await vi.advanceTimersByTimeAsync(60000);
    expect(calls(host, "Viewing")).toHaveLength(4);
  });

  it("announces the agent only while the window shows the chat", async () => {
    fakeTimers();
    const { host } = await openPane();
    const hidden = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    document.dispatchEvent(new Event("visibilitychange"));
    await vi.advanceTimersByTimeAsync(60000);
    expect(calls(host, "Viewing")).toHaveLength(1);

    hidden.mockReturnValue("visible");
    document.dispatchEvent(new Event("visibilitychange"));
    expect(calls(host, "Viewing")).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(15000);
    expect(calls(host, "Viewing")).toHaveLength(3);
    expect(calls(host, "Viewing").at(-1)).toEqual([DEV, CHAT, false, false]);
  });

  it("hands dropped files to the open pane, also when it replaced another", async () => {
    const { host } = await openPane();
    host.emit("files:drop", { x: 1, y: 1, paths: ["/home/sari/nota.pdf"] });
    await flushPromises();
    expect(wrapper.text()).toContain("📎 nota.pdf");

    // The next chat's pane may mount before the old one is gone.
    const { default: ChatPane } = await import("./ChatPane.vue");
    const next = mount(ChatPane, {
      props: { ...wrapper.props(), chat: { ...wrapper.props("chat"), chat_jid: GROUP } },
      attachTo: document.body,
    });
    await flushPromises();
    wrapper.unmount();
    wrapper = next;
    host.emit("files:drop", { paths: ["/home/sari/foto.jpg"] });
    await flushPromises();
    expect(next.findAll(".attachments .chip").map((c) => c.attributes("title"))).toEqual([
      "/home/sari/foto.jpg",
    ]);
  });

  it("opens at a jumped-to message and marks it", async () => {
    const { host } = await openPane({
      handlers: { MessagesAround: () => [message(3), message(2), message(1)] },
      props: { jumpTo: "w2" },
    });
    expect(calls(host, "MessagesAround")).toEqual([[DEV, CHAT, "w2"]]);
    expect(calls(host, "Messages")).toEqual([]);
    expect(wrapper.get('[data-message-id="w2"] .bubble').classes()).toContain("highlighted");
    expect(button(wrapper, "Ke pesan terbaru ↓")).toBeTruthy();
  });
});

describe("a thread that fails to load", () => {
  it.each([
    ["the newest page", (pane) => pane],
    ["the page around a message", (pane) => (pane.vm.jump("w9"), pane)],
  ])("says so with Muat ulang when %s fails, never that the chat is empty", async (_, open) => {
    let down = true;
    await openPane({
      handlers: {
        Messages: () => {
          if (down) throw "Layanan tidak bisa dihubungi";
          return [message(2), message(1)];
        },
        MessagesAround: () => {
          if (down) throw "Layanan tidak bisa dihubungi";
          return [message(9)];
        },
      },
    });
    open(wrapper);
    await flushPromises();
    const log = wrapper.get('[role="log"]');
    expect(log.text()).toContain("Gagal memuat pesan. Layanan tidak bisa dihubungi");
    expect(log.text()).not.toContain("Belum ada pesan");
    expect(log.text()).not.toContain("Awal percakapan");

    down = false;
    await button(wrapper, "↻ Muat ulang").trigger("click");
    await flushPromises();
    expect(log.text()).not.toContain("Gagal memuat pesan");
    expect(bubbles(wrapper).length).toBeGreaterThan(0);
  });
});

describe("waiting for the connection", () => {
  const REFUSED = "unsent|tidak bisa terhubung ke server: Couldn't connect to server";
  // A service that refuses every connection until `link.up`.
  function link() {
    const state = { up: false };
    const refuseUnlessUp = (answer) => () => {
      if (!state.up) throw REFUSED;
      return answer();
    };
    let n = 0;
    state.handlers = {
      SendText: refuseUnlessUp(() => ({ message_id: `wa${++n}` })),
      AddNote: refuseUnlessUp(() => ({
        id: `n${++n}`,
        body: "cek stok",
        user_id: 7,
        user_name: "Sari",
        created_at: at(5),
      })),
    };
    return state;
  }

  it("shows texts typed while the service is away as waiting, and sends them in order when it is back", async () => {
    const service = link();
    const { host } = await openPane({ handlers: service.handlers });
    await type(wrapper, "satu");
    await type(wrapper, "dua");
    expect(bubbles(wrapper)).toHaveLength(2);
    for (const b of bubbles(wrapper)) {
      expect(b.text()).toContain("Menunggu koneksi");
      expect(b.find('[aria-label="Menunggu koneksi"]').exists()).toBe(true);
      expect(b.text()).not.toContain("Gagal");
    }
    const { connection } = await import("../../stores/connection.js");
    expect(connection.waiting).toBe(2);

    service.up = true;
    const { flushOutbox } = await import("../composer/outbox.js");
    await flushOutbox();
    await flushPromises();
    expect(calls(host, "SendText").map((c) => c[2])).toEqual(["satu", "satu", "satu", "dua"]);
    expect(bubbles(wrapper).map((b) => b.find('[aria-label="Terkirim"]').exists())).toEqual([
      true,
      true,
    ]);
    expect(connection.waiting).toBe(0);
  });

  it("leaves the composer free while the waiting ones are tried again slowly", async () => {
    const service = link();
    const { host } = await openPane({ handlers: service.handlers });
    await type(wrapper, "satu");
    // A try that hangs (a name lookup without a network) holds no later text up.
    host.handlers.SendText = () => new Promise(() => {});
    await type(wrapper, "dua");
    await type(wrapper, "tiga");
    expect(bubbles(wrapper).map((b) => b.text().includes("Menunggu koneksi"))).toEqual([
      true,
      true,
      true,
    ]);
    expect(input(wrapper).element.value).toBe("");
    expect(calls(host, "SendText").map((c) => c[2])).toEqual(["satu", "satu"]);
  });

  it("Batalkan takes a waiting text away for good", async () => {
    const service = link();
    const { host } = await openPane({ handlers: service.handlers });
    await type(wrapper, "batal saja");
    await button(wrapper, "Batalkan").trigger("click");
    await flushPromises();
    expect(bubbles(wrapper)).toHaveLength(0);
    service.up = true;
    const { flushOutbox } = await import("../composer/outbox.js");
    await flushOutbox();
    expect(calls(host, "SendText")).toHaveLength(1);
  });

  it("keeps a note written while the service is away as a waiting note, out of the draft", async () => {
    const service = link();
    const { host } = await openPane({ handlers: service.handlers });
    wrapper.vm.toggleNote();
    await type(wrapper, "cek stok");
    expect(input(wrapper).element.value).toBe("");
    const note = wrapper.get("article.note");
    expect(note.text()).toContain("cek stok");
    expect(note.text()).toContain("Menunggu koneksi");

    service.up = true;
    const { flushOutbox } = await import("../composer/outbox.js");
    await flushOutbox();
    await flushPromises();
    expect(calls(host, "AddNote")).toHaveLength(2);
    expect(wrapper.findAll("article.note")).toHaveLength(1);
    expect(wrapper.get("article.note").text()).not.toContain("Menunggu koneksi");
  });
});

describe("sending text", () => {
  it("shows the text at once and settles it with the service's answer and frame", async () => {
    let answer;
    const { host, draftsByChat } = await openPane({
      handlers: { SendText: () => new Promise((resolve) => (answer = resolve)) },
    });
    await type(wrapper, "  halo kak  ");
    // Typing tells colleagues (at most every 3 s).
    expect(calls(host, "Viewing")).toContainEqual([DEV, CHAT, true, false]);
    expect(calls(host, "SendText")).toEqual([[DEV, CHAT, "halo kak", "", []]]);
    expect(input(wrapper).element.value).toBe("");
    expect(draftsByChat.has(CHAT)).toBe(false);
    expect(bubbles(wrapper)).toHaveLength(1);
    expect(bubbles(wrapper)[0].text()).toContain("halo kak");
    expect(bubbles(wrapper)[0].find('[aria-label="Mengirim…"]').exists()).toBe(true);

    answer({ message_id: "wa1" });
    await flushPromises();
    expect(bubbles(wrapper)[0].find('[aria-label="Terkirim"]').exists()).toBe(true);

    wrapper.vm.onMessage(message(1, { message_id: "wa1", from_me: true, text: "halo kak" }));
    wrapper.vm.onReceipt({ chat_jid: CHAT, message_ids: ["wa1"], status: "read" });
    await flushPromises();
    expect(bubbles(wrapper)).toHaveLength(1);
    expect(bubbles(wrapper)[0].find('[aria-label="Dibaca"]').exists()).toBe(true);
    expect(calls(host, "Scheduled")).toHaveLength(2);
  });

  it("marks a failed send and puts its text back on Ulangi", async () => {
    await openPane({
      handlers: {
        SendText: () => {
          throw "Nomor WhatsApp ini sedang tidak terhubung";
        },
      },
    });
    await type(wrapper, "halo");
    const retry = button(wrapper, "Gagal: Nomor WhatsApp ini sedang tidak terhubung · Ulangi");
    expect(retry).toBeTruthy();
    expect(bubbles(wrapper)[0].get(".bubble").classes()).toContain("failed");

    await retry.trigger("click");
    await flushPromises();
    expect(bubbles(wrapper)).toHaveLength(0);
    expect(input(wrapper).element.value).toBe("halo");
    expect(document.activeElement).toBe(input(wrapper).element);
  });

  it("lists quick replies for a slash and sends '/ x' as text", async () => {
    const replies = Array.from({ length: 9 }, (_, i) => ({
      id: i,
      shortcut: `s${i}`,
      text: `Balasan ${i}`,
    }));
    const { host } = await openPane({
      handlers: { SendText: () => ({ message_id: "wa1" }) },
      props: { quickReplies: replies },
    });
    await input(wrapper).setValue("/");
    expect(wrapper.findAll('[role="option"]')).toHaveLength(8);
    await input(wrapper).trigger("keydown", { key: "ArrowDown" });
    await input(wrapper).trigger("keydown", { key: "Enter" });
    expect(input(wrapper).element.value).toBe("Balasan 1");
    expect(calls(host, "SendText")).toEqual([]);

    await type(wrapper, "/ x");
    expect(calls(host, "SendText")).toEqual([[DEV, CHAT, "/ x", "", []]]);
  });

  it("mentions group participants in the service's form", async () => {
    const participants = [
      { jid: "62822@s.whatsapp.net", name: "Budi Santoso", phone: "62822" },
      { jid: "62833@s.whatsapp.net", name: "Citra", phone: "62833" },
    ];
    const { host } = await openPane({
      chat: { chat_jid: GROUP },
      handlers: {
        Call: (method, path) => ({
          data: `${method} ${path}`.endsWith("participants") ? participants : null,
        }),
        SendText: () => ({ message_id: "wa1" }),
      },
    });
    await input(wrapper).setValue("hai @bu");
    await flushPromises();
    expect(wrapper.findAll('[role="option"]').map((o) => o.text())).toEqual([
      "@Budi Santoso+62822",
    ]);
    await input(wrapper).trigger("keydown", { key: "Enter" });
    expect(input(wrapper).element.value).toBe("hai @Budi Santoso ");

    await input(wrapper).setValue("hai @Budi Santoso cek ya");
    await input(wrapper).trigger("keydown", { key: "Enter" });
    await flushPromises();
    expect(calls(host, "SendText")).toEqual([
      [DEV, GROUP, "hai @62822 cek ya", "", ["62822@s.whatsapp.net"]],
    ]);
    expect(calls(host, "Call")).toHaveLength(1);
    expect(bubbles(wrapper)[0].get(".mention").text()).toBe("@Budi Santoso");

    // The service's copy says "@62822"; the bubble goes on naming whom the user picked.
    wrapper.vm.onMessage(
      message(1, {
        message_id: "wa1",
        chat_jid: GROUP,
        from_me: true,
        text: "hai @62822 cek ya",
        mentions: ["@62822"],
      }),
    );
    await flushPromises();
    expect(bubbles(wrapper)).toHaveLength(1);
    expect(bubbles(wrapper)[0].get(".mention").text()).toBe("@Budi Santoso");
  });

  it("sends three files with the caption on the first and keeps the rest after a failure", async () => {
    const { host } = await openPane({
      handlers: {
        PickFiles: () => ["/f/1.jpg", "/f/2.jpg", "/f/3.jpg"],
        SendMedia: (_d, _c, path, caption) => {
          if (path === "/f/2.jpg") throw "File terlalu besar";
          return message(1, {
            from_me: true,
            media_type: "image",
            media_url: "",
            text: `[image] ${caption}`,
          });
        },
      },
    });
    await button(wrapper, "📎").trigger("click");
    await flushPromises();
    await type(wrapper, "ini fotonya");
    expect(calls(host, "SendMedia")).toEqual([
      [DEV, CHAT, "/f/1.jpg", "ini fotonya"],
      [DEV, CHAT, "/f/2.jpg", ""],
    ]);
    expect(wrapper.findAll(".attachments .chip").map((c) => c.attributes("title"))).toEqual([
      "/f/2.jpg",
      "/f/3.jpg",
    ]);
    expect(wrapper.get('[role="alert"]').text()).toBe("File terlalu besar ✕");
    expect(input(wrapper).element.value).toBe("");
    expect(bubbles(wrapper)[0].text()).toContain("Mengunduh media…");
  });
});

describe("who may do what", () => {
  it("locks a colleague's chat to notes", async () => {
    const { host } = await openPane({
      chat: { assignee_id: "8" },
      perms: ["org.chat.reply"],
      handlers: {
        AddNote: (_d, _c, body) => ({
          id: "n1",
          kind: "note",
          body,
          user_id: "7",
          user_name: "Sari",
          created_at: at(5),
        }),
      },
    });
    expect(wrapper.text()).toContain(
      "Chat ini dipegang Budi. Kamu hanya bisa menulis catatan untuk tim.",
    );
    expect(button(wrapper, "Balas").attributes("disabled")).toBeDefined();
    expect(button(wrapper, "📎")).toBeUndefined();
    wrapper.vm.toggleNote();
    await flushPromises();
    expect(button(wrapper, "🔒 Catatan").attributes("aria-pressed")).toBe("true");

    host.emit("files:drop", { paths: ["/f/1.jpg"] });
    await flushPromises();
    expect(wrapper.get('[role="alert"]').text()).toBe(
      "Chat ini dipegang Budi, file tidak bisa dikirim. ✕",
    );

    await type(wrapper, "tolong cek stok");
    expect(calls(host, "AddNote")).toEqual([[DEV, CHAT, "tolong cek stok"]]);
    expect(calls(host, "SendText")).toEqual([]);
    expect(wrapper.text()).toContain("🔒 Catatan internal · Sari");
  });

  it("keeps a reply draft out of the note box when a colleague takes the chat", async () => {
    const { host } = await openPane({
      chat: { assignee_id: "7" },
      perms: ["org.chat.reply"],
      handlers: { AddNote: (_d, _c, body) => ({ id: "n1", kind: "note", body, user_id: "7" }) },
    });
    await input(wrapper).setValue("Baik kak, total Rp 598.000");
    await wrapper.setProps({ chat: { ...wrapper.props("chat"), assignee_id: "8" } });
    await flushPromises();
    expect(button(wrapper, "🔒 Catatan").attributes("aria-pressed")).toBe("true");
    expect(input(wrapper).element.value).toBe("");
    expect(wrapper.text()).toContain("Balasan yang belum terkirim disimpan");
    await input(wrapper).trigger("keydown", { key: "Enter" });
    await flushPromises();
    expect(calls(host, "AddNote")).toEqual([]);

    // Moved on purpose, it becomes the note's draft.
    await button(wrapper, "Jadikan catatan").trigger("click");
    expect(input(wrapper).element.value).toBe("Baik kak, total Rp 598.000");
    expect(wrapper.text()).not.toContain("Balasan yang belum terkirim disimpan");
  });

  it("gives a kept reply back when the chat is the agent's again", async () => {
    await openPane({ chat: { assignee_id: "7" }, perms: ["org.chat.reply"] });
    await input(wrapper).setValue("Siap kak");
    await wrapper.setProps({ chat: { ...wrapper.props("chat"), assignee_id: "8" } });
    await flushPromises();
    await wrapper.setProps({ chat: { ...wrapper.props("chat"), assignee_id: "7" } });
    await flushPromises();
    expect(button(wrapper, "Balas").attributes("aria-pressed")).toBe("true");
    expect(input(wrapper).element.value).toBe("Siap kak");
  });

  it("keeps a failed reply's Ulangi out of the note box in a colleague's chat", async () => {
    let holder = "7";
    const { host } = await openPane({
      chat: { assignee_id: "7" },
      perms: ["org.chat.reply"],
      handlers: {
        SendText: () => {
          throw "Chat ini dipegang Budi";
        },
      },
    });
    await type(wrapper, "halo kak");
    holder = "8";
    await wrapper.setProps({ chat: { ...wrapper.props("chat"), assignee_id: holder } });
    await flushPromises();
    await button(wrapper, "Gagal: Chat ini dipegang Budi · Ulangi").trigger("click");
    await flushPromises();
    expect(input(wrapper).element.value).toBe("");
    expect(wrapper.text()).toContain("Balasan yang belum terkirim disimpan");
    expect(calls(host, "SendText")).toHaveLength(1);
  });

  it.each([
    ["Escape", (w) => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))],
    ["Batal", (w) => button(w, "Batal").trigger("click")],
  ])(
    "the hand-over popover takes the focus, keeps Tab inside and gives it back on %s",
    async (_, close) => {
      await openPane({ chat: { assignee_id: "7" }, perms: ["org.chat.reply"] });
      const opener = button(wrapper, "Oper");
      opener.element.focus();
      await opener.trigger("click");
      await flushPromises();
      const popover = wrapper.get('[role="dialog"][aria-label="Oper chat ke rekan"]');
      expect(popover.element.contains(document.activeElement)).toBe(true);
      const last = button(wrapper, "Kirim permintaan");
      expect(last.attributes("disabled")).toBeDefined();
      button(wrapper, "Batal").element.focus();
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Tab", cancelable: true }));
      expect(popover.element.contains(document.activeElement)).toBe(true);

      await close(wrapper);
      await flushPromises();
      expect(wrapper.find('[aria-label="Oper chat ke rekan"]').exists()).toBe(false);
      expect(document.activeElement).toBe(button(wrapper, "Oper").element);
    },
  );

  it("puts the focus into the composer once a hand-over request took the popover and its opener", async () => {
    await openPane({
      chat: { assignee_id: "7" },
      perms: ["org.chat.reply"],
      handlers: { Transfer: (_d, _c, _a, to) => ({ chat_jid: CHAT, transfer_to: to }) },
      // The workspace merges the answer into the chat the pane shows.
      props: { onUpdate: (c) => wrapper.setProps({ chat: { ...wrapper.props("chat"), ...c } }) },
    });
    const opener = button(wrapper, "Oper");
    opener.element.focus();
    await opener.trigger("click");
    await flushPromises();
    await wrapper.get('select[aria-label="Pilih rekan"]').setValue("8");
    const send = button(wrapper, "Kirim permintaan");
    send.element.focus();
    await wrapper.get("form.transfer").trigger("submit");
    await flushPromises();
    expect(wrapper.find('[aria-label="Oper chat ke rekan"]').exists()).toBe(false);
    expect(button(wrapper, "Oper")).toBeUndefined();
    expect(document.activeElement).toBe(input(wrapper).element);
  });

  it.each([
    ["a supervisor sees the select", ["org.chat.supervise"], true, ""],
    ["an agent sees the chip", ["org.chat.reply"], false, "Ditangani Budi"],
  ])("%s", async (_, perms, select, chip) => {
    await openPane({ chat: { assignee_id: "8" }, perms });
    expect(wrapper.find('select[title="Tugaskan ke"]').exists()).toBe(select);
    if (chip) expect(wrapper.get(".head").text()).toContain(chip);
  });

  it("keeps showing the holder when an assignment fails, and the new one when it works", async () => {
    let fail = true;
    await openPane({
      chat: { assignee_id: "8" },
      perms: ["org.chat.supervise"],
      handlers: {
        Assign: (_d, _c, id) => {
          if (fail) throw "Tidak boleh";
          return { chat_jid: CHAT, assignee_id: id };
        },
      },
    });
    const select = wrapper.get('select[title="Tugaskan ke"]');
    expect(select.findAll("option").map((o) => o.text())).toEqual([
      "Belum ditugaskan",
      "Sari (kamu)",
      "Budi",
      "Citra",
    ]);
    await select.setValue("9");
    await flushPromises();
    expect(select.element.value).toBe("8");
    expect(wrapper.get('[role="alert"]').text()).toBe("Tidak boleh ✕");

    fail = false;
    await select.setValue("9");
    await flushPromises();
    expect(wrapper.emitted("update")).toEqual([[{ chat_jid: CHAT, assignee_id: "9" }]]);
  });
});

describe("notes", () => {
  it("deletes the author's note only on a second click within 3 s", async () => {
    fakeTimers();
    const note = {
      id: "n1",
      kind: "note",
      body: "cek ongkir",
      user_id: "7",
      user_name: "Sari",
      created_at: at(1),
    };
    const { host } = await openPane({
      handlers: {
        Notes: () => [note, { ...note, id: "n2", body: "sudah", user_id: "8", user_name: "Budi" }],
        DeleteNote: () => null,
      },
    });
    expect(wrapper.findAll("button").filter((b) => b.text() === "Hapus")).toHaveLength(1);

    await button(wrapper, "Hapus").trigger("click");
    expect(button(wrapper, "Klik lagi untuk hapus")).toBeTruthy();
    await vi.advanceTimersByTimeAsync(3000);
    expect(button(wrapper, "Hapus")).toBeTruthy();
    expect(calls(host, "DeleteNote")).toEqual([]);

    await button(wrapper, "Hapus").trigger("click");
    await vi.advanceTimersByTimeAsync(2000);
    await button(wrapper, "Klik lagi untuk hapus").trigger("click");
    await flushPromises();
    expect(calls(host, "DeleteNote")).toEqual([["n1"]]);
    expect(wrapper.text()).not.toContain("cek ongkir");
  });
});

describe("image viewer", () => {
  it("walks the thread's pictures with the arrow keys before anyone else sees them", async () => {
    const picture = (n) =>
      message(n, { media_type: "image", media_url: `/api/m/${n}`, text: "[image]" });
    await openPane({
      handlers: { Messages: () => [picture(4), message(3), picture(2), picture(1)] },
    });
    const others = vi.fn();
    window.addEventListener("keydown", others);
    const press = async (key) => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
      await flushPromises();
    };
    const viewer = () => wrapper.find('[role="dialog"][aria-label="Gambar"]');

    await wrapper.findAll("img.picture")[1].trigger("click");
    expect(viewer().text()).toContain("2 / 3");
    await press("ArrowRight");
    expect(viewer().text()).toContain("3 / 3");
    expect(viewer().find('[title="Berikutnya (→)"]').exists()).toBe(false);
    await press("ArrowRight");
    expect(viewer().text()).toContain("3 / 3");
    await press("ArrowLeft");
    await press("ArrowLeft");
    expect(viewer().text()).toContain("1 / 3");
    await press("Escape");
    expect(viewer().exists()).toBe(false);
    expect(others).not.toHaveBeenCalled();

    await press("ArrowLeft");
    expect(others).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", others);
  });
});

describe("image viewer as a dialog", () => {
  it("takes the focus, leaves the pane behind inert and gives the focus back on Escape", async () => {
    await openPane({
      handlers: {
        Messages: () => [
          message(1, { media_type: "image", media_url: "/api/m/1", text: "[image]" }),
        ],
      },
    });
    input(wrapper).element.focus();
    await wrapper.get("img.picture").trigger("click");
    await flushPromises();
    const viewer = document.querySelector('[role="dialog"][aria-label="Gambar"]');
    expect(viewer.contains(document.activeElement)).toBe(true);
    expect(viewer.closest("[inert]")).toBeNull();
    expect(input(wrapper).element.closest("[inert]")).not.toBeNull();
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Tab", cancelable: true }));
    expect(viewer.contains(document.activeElement)).toBe(true);

    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", cancelable: true }));
    await flushPromises();
    expect(document.querySelector('[aria-label="Gambar"]')).toBeNull();
    expect(document.querySelectorAll("[inert]")).toHaveLength(0);
    expect(document.activeElement).toBe(input(wrapper).element);
  });
});

describe("replying and stars", () => {
  it("quotes the answered message and stars only after the service agreed", async () => {
    let starWorks = false;
    const { host } = await openPane({
      perms: ["org.chat.manage"],
      handlers: {
        Messages: () => [message(1, { text: "ada stok?" })],
        SendText: () => ({ message_id: "wa2" }),
        Star: () => {
          if (!starWorks) throw "gagal";
          return null;
        },
      },
    });
    const star = () => bubbles(wrapper)[0].find('[title="Beri bintang"]');
    await star().trigger("click");
    await flushPromises();
    expect(calls(host, "Star")).toEqual([["1", true]]);
    expect(star().exists()).toBe(true);
    starWorks = true;
    await star().trigger("click");
    await flushPromises();
    expect(bubbles(wrapper)[0].find('[title="Hapus bintang"]').exists()).toBe(true);
    expect(bubbles(wrapper)[0].find('[title="Berbintang"]').exists()).toBe(true);

    await bubbles(wrapper)[0].get('[title="Balas"]').trigger("click");
    expect(wrapper.text()).toContain("Membalas Ana");
    await type(wrapper, "ada kak");
    expect(calls(host, "SendText")).toEqual([[DEV, CHAT, "ada kak", "w1", []]]);
    expect(wrapper.text()).not.toContain("Membalas Ana");
    expect(bubbles(wrapper)[1].get(".quote").text()).toContain("ada stok?");
  });
});

describe("scheduled texts", () => {
  it.each([
    ["c1", true],
    ["", false],
  ])("a chat with id %j offers scheduling: %s", async (id, offered) => {
    await openPane({ chat: { id } });
    expect(wrapper.find('[title="Jadwalkan pesan"]').exists()).toBe(offered);
  });

  it("schedules the draft in UTC, lists it in order and cancels it", async () => {
    const { host } = await openPane({
      handlers: {
        Scheduled: () => [
          { id: "s1", status: "pending", send_at: "2030-01-01T02:00:00Z", body: "lama" },
          { id: "s0", status: "sent", send_at: "2029-01-01T02:00:00Z", body: "terkirim" },
        ],
        Schedule: (_d, _c, body, sendAt) => ({
          id: "s2",
          status: "pending",
          send_at: sendAt,
          body,
        }),
        CancelScheduled: () => null,
      },
    });
    const entries = () => wrapper.findAll('[aria-label="Pesan terjadwal"] li');
    expect(entries().map((e) => e.get(".body").text())).toEqual(["lama"]);

    await input(wrapper).setValue("promo besok");
    await wrapper.get('[title="Jadwalkan pesan"]').trigger("click");
    const field = wrapper.get('input[type="datetime-local"]');
    expect(field.element.value).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d$/);
    await field.setValue("2030-01-01T08:30");
    await wrapper.get('form[aria-label="Jadwalkan pesan"]').trigger("submit");
    await flushPromises();
    expect(calls(host, "Schedule")).toEqual([
      [DEV, CHAT, "promo besok", "2030-01-01T01:30:00.000Z"],
    ]);
    expect(entries().map((e) => e.get(".body").text())).toEqual(["promo besok", "lama"]);
    expect(input(wrapper).element.value).toBe("");
    expect(wrapper.find('input[type="datetime-local"]').exists()).toBe(false);

    await entries()[0].get('[title="Batalkan jadwal"]').trigger("click");
    await flushPromises();
    expect(calls(host, "CancelScheduled")).toEqual([["s2"]]);
    expect(entries()).toHaveLength(1);
  });
});

describe("header", () => {
  it("shows the contact's presence and ends typing 15 s after the last signal", async () => {
    fakeTimers();
    await openPane();
    const status = () => wrapper.get(".head .status").text();
    expect(status()).toBe("+62811");
    wrapper.vm.onPresence({ jid: "62811:2@s.whatsapp.net", online: true, last_seen: "" });
    await flushPromises();
    expect(status()).toBe("online");

    wrapper.vm.onTyping({ chat_jid: CHAT, typing: true });
    await flushPromises();
    expect(status()).toBe("sedang mengetik…");
    await vi.advanceTimersByTimeAsync(14000);
    wrapper.vm.onTyping({ chat_jid: CHAT, typing: true });
    await vi.advanceTimersByTimeAsync(14000);
    expect(status()).toBe("sedang mengetik…");
    await vi.advanceTimersByTimeAsync(1000);
    expect(status()).toBe("online");
  });

  it("asks the phone for history and reloads 8 s later", async () => {
    fakeTimers();
    const { host } = await openPane({
      perms: ["org.chat.manage"],
      handlers: { Call: () => ({ data: null }) },
    });
    const resync = () => wrapper.get('[title="Sinkron ulang 50 pesan terakhir dari HP"]');
    await resync().trigger("click");
    await flushPromises();
    expect(calls(host, "Call")).toEqual([
      ["POST", "/api/wa/chats/history", {}, JSON.stringify({ device_jid: DEV, chat_jid: CHAT })],
    ]);
    // Unavailable meanwhile (and still focusable): a second press asks nothing.
    expect(resync().attributes("aria-disabled")).toBe("true");
    await resync().trigger("click");
    await flushPromises();
    expect(calls(host, "Call")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(8000);
    expect(calls(host, "Messages")).toHaveLength(2);
    expect(resync().attributes("aria-disabled")).toBeUndefined();
  });
});

describe("pasting", () => {
  it("stages a screenshot without a name as tempel- and the time", async () => {
    const { host } = await openPane({
      handlers: { StageFile: (name) => `/tmp/pelaso-chat-paste/1700000000000-${name}` },
    });
    const event = new Event("paste", { bubbles: true, cancelable: true });
    const file = new File(["png"], "", { type: "image/png" });
    Object.defineProperty(event, "clipboardData", { value: { files: [file], types: ["Files"] } });
    input(wrapper).element.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    await vi.waitFor(() => expect(calls(host, "StageFile")).toHaveLength(1));
    const [[name, content]] = calls(host, "StageFile");
    expect(name).toMatch(/^tempel-\d+\.png$/);
    expect(content).toBe(btoa("png"));
    await flushPromises();
    expect(wrapper.text()).toContain(`📎 ${name}`);
  });
});

describe("nothing typed or sent is lost or misrouted", () => {
  // A host method that answers only when the test says so.
  function held() {
    const waiting = [];
    const fn = (...args) =>
      new Promise((resolve, reject) => waiting.push({ args, resolve, reject }));
    return { fn, waiting };
  }
  const chips = (w) => w.findAll(".attachments .chip").map((c) => c.attributes("title"));

  it("sends exactly the attached files, whatever Escape or the note button does meanwhile", async () => {
    const media = held();
    const { host } = await openPane({
      handlers: { PickFiles: () => ["/f/1.jpg", "/f/2.jpg", "/f/3.jpg"], SendMedia: media.fn },
    });
    await button(wrapper, "📎").trigger("click");
    await flushPromises();
    await type(wrapper, "ini fotonya");
    await input(wrapper).trigger("keydown", { key: "Escape" });
    await button(wrapper, "🔒 Catatan").trigger("click");
    expect(chips(wrapper)).toEqual(["/f/1.jpg", "/f/2.jpg", "/f/3.jpg"]);
    expect(button(wrapper, "Balas").attributes("aria-pressed")).toBe("true");
    for (let i = 0; i < 3; i += 1) {
      media.waiting[i].resolve(null);
      await flushPromises();
    }
    expect(calls(host, "SendMedia").map((c) => c[2])).toEqual(["/f/1.jpg", "/f/2.jpg", "/f/3.jpg"]);
    expect(chips(wrapper)).toEqual([]);
  });

  it.each([
    ["a note", "AddNote", async (w) => w.vm.toggleNote()],
    [
      "a caption",
      "SendMedia",
      async (w) => (await button(w, "📎").trigger("click"), flushPromises()),
    ],
    [
      "a scheduled text",
      "Schedule",
      async (w) => {
        await w.get('[title="Jadwalkan pesan"]').trigger("click");
        await w.get('input[type="datetime-local"]').setValue("2030-01-01T08:30");
      },
    ],
  ])("keeps what was typed while %s was on its way", async (_, method, prepare) => {
    const slow = held();
    await openPane({ handlers: { PickFiles: () => ["/f/1.jpg"], [method]: slow.fn } });
    await prepare(wrapper);
    await flushPromises();
    await input(wrapper).setValue("yang dikirim");
    if (method === "Schedule")
      await wrapper.get('form[aria-label="Jadwalkan pesan"]').trigger("submit");
    else await input(wrapper).trigger("keydown", { key: "Enter" });
    await flushPromises();
    expect(slow.waiting).toHaveLength(1);
    await input(wrapper).setValue("sudah lanjut mengetik");
    slow.waiting[0].resolve(null);
    await flushPromises();
    expect(input(wrapper).element.value).toBe("sudah lanjut mengetik");
  });

  it("Ulangi sends a failed text again without touching a different draft", async () => {
    let fail = true;
    const { host } = await openPane({
      handlers: {
        SendText: () => {
          if (fail) throw "Nomor WhatsApp ini sedang tidak terhubung";
          return { message_id: "wa9" };
        },
      },
    });
    await type(wrapper, "halo");
    await input(wrapper).setValue("pesan lain");
    fail = false;
    await button(wrapper, "Gagal: Nomor WhatsApp ini sedang tidak terhubung · Ulangi").trigger(
      "click",
    );
    await flushPromises();
    expect(input(wrapper).element.value).toBe("pesan lain");
    expect(calls(host, "SendText").map((c) => c[2])).toEqual(["halo", "halo"]);
    expect(bubbles(wrapper)).toHaveLength(1);
    expect(bubbles(wrapper)[0].find('[aria-label="Terkirim"]').exists()).toBe(true);
  });

  it("a file dropped or pasted in note mode never carries the note to the customer", async () => {
    const { host } = await openPane({
      handlers: { PasteImage: () => "/tmp/tempel.png", AddNote: () => null, SendMedia: () => null },
    });
    wrapper.vm.toggleNote();
    await input(wrapper).setValue("internal: pelanggan ini rewel");
    host.emit("files:drop", { paths: ["/f/1.jpg"] });
    const paste = new Event("paste", { bubbles: true, cancelable: true });
    Object.defineProperty(paste, "clipboardData", { value: { files: [], types: ["image/png"] } });
    input(wrapper).element.dispatchEvent(paste);
    await flushPromises();
    expect(chips(wrapper)).toEqual([]);
    expect(button(wrapper, "🔒 Catatan").attributes("aria-pressed")).toBe("true");
    expect(wrapper.get('[role="alert"]').text()).toContain("Catatan tidak bisa membawa file");
    await input(wrapper).trigger("keydown", { key: "Enter" });
    await flushPromises();
    expect(calls(host, "SendMedia")).toEqual([]);
    expect(calls(host, "AddNote")).toEqual([[DEV, CHAT, "internal: pelanggan ini rewel"]]);
  });

  it("ignores files dropped while another section is shown", async () => {
    const { host } = await openPane();
    const { navStore } = await import("../../stores/nav.js");
    navStore.section = "reports";
    host.emit("files:drop", { paths: ["/f/laporan.pdf"] });
    await flushPromises();
    navStore.section = "chat";
    await flushPromises();
    expect(chips(wrapper)).toEqual([]);
    host.emit("files:drop", { paths: ["/f/nota.pdf"] });
    await flushPromises();
    expect(chips(wrapper)).toEqual(["/f/nota.pdf"]);
  });

  it("tells of a failure that lands while another section is shown, and marks the chat", async () => {
    const send = held();
    await openPane({ handlers: { SendText: send.fn } });
    const { toastList } = await import("../../stores/toast.js");
    const { navStore } = await import("../../stores/nav.js");
    const { hasFailedSend } = await import("../composer/outbox.js");
    const { chatKey } = await import("../composer/drafts.js");
    const { orgStore } = await import("../../stores/org.js");
    const key = chatKey(orgStore.id, DEV, CHAT);
    await type(wrapper, "halo kak");
    navStore.section = "reports";
    send.waiting[0].reject("Layanan tidak bisa dihubungi");
    await flushPromises();
    navStore.section = "chat";
    expect(toastList.map((t) => t.text)).toContainEqual(
      "Pesan ke Ana gagal terkirim: Layanan tidak bisa dihubungi",
    );
    expect(hasFailedSend(key)).toBe(true);

    await button(wrapper, "Gagal: Layanan tidak bisa dihubungi · Ulangi").trigger("click");
    await flushPromises();
    expect(hasFailedSend(key)).toBe(false);
  });

  it("keeps a pending text across leaving the chat and tells of its failure", async () => {
    const send = held();
    const { host } = await openPane({ handlers: { SendText: send.fn } });
    const { toastList } = await import("../../stores/toast.js");
    await type(wrapper, "halo kak");
    const props = wrapper.props();
    wrapper.unmount();
    send.waiting[0].reject("Chat ini dipegang Budi");
    await flushPromises();
    expect(toastList.map((t) => t.text)).toContainEqual(
      "Pesan ke Ana gagal terkirim: Chat ini dipegang Budi",
    );

    const { default: ChatPane } = await import("./ChatPane.vue");
    wrapper = mount(ChatPane, { props, attachTo: document.body });
    await flushPromises();
    const retry = button(wrapper, "Gagal: Chat ini dipegang Budi · Ulangi");
    expect(retry).toBeTruthy();
    await retry.trigger("click");
    expect(input(wrapper).element.value).toBe("halo kak");
    expect(bubbles(wrapper)).toHaveLength(0);
    expect(calls(host, "SendText")).toHaveLength(1);
  });

  it("retries a send the service reports failed as one bubble, also after a reload", async () => {
    const failed = message(1, { from_me: true, status: "failed", text: "promo", message_id: "w1" });
    let page = [failed];
    await openPane({
      handlers: {
        Messages: () => page,
        SendText: () => ({ message_id: "w2" }),
      },
    });
    const retry = button(wrapper, "Gagal terkirim · Ulangi");
    expect(retry).toBeTruthy();
    await retry.trigger("click");
    await type(wrapper, "promo");
    page = [message(2, { from_me: true, text: "promo", message_id: "w2" }), failed];
    await wrapper.vm.reload();
    await flushPromises();
    expect(bubbles(wrapper).map((b) => b.text().includes("promo"))).toEqual([true]);
  });
});

describe("working without the mouse", () => {
  it("takes an emoji by keyboard and announces the highlighted suggestion", async () => {
    const replies = [
      { id: 1, shortcut: "ongkir", text: "Ongkir 18 rb" },
      { id: 2, shortcut: "stok", text: "Stok ada" },
    ];
    await openPane({ props: { quickReplies: replies } });
    await wrapper.get('[aria-label="Emoji"]').trigger("click");
    const emoji = wrapper.get('[role="group"][aria-label="Emoji"] button');
    await emoji.trigger("click");
    expect(input(wrapper).element.value).toBe(emoji.attributes("aria-label"));

    await input(wrapper).setValue("/");
    const announced = () => input(wrapper).attributes("aria-activedescendant");
    const selected = () => wrapper.get('[role="option"][aria-selected="true"]');
    expect(announced()).toBe(selected().attributes("id"));
    expect(input(wrapper).attributes("aria-controls")).toBe(
      wrapper.get('[role="listbox"]').attributes("id"),
    );
    await input(wrapper).trigger("keydown", { key: "ArrowDown" });
    expect(selected().text()).toContain("/stok");
    expect(announced()).toBe(selected().attributes("id"));
  });

  it.each([
    ["✓ Selesai", "SetStatus", "Buka lagi"],
    ["Sematkan", "SetPinned", "Lepas sematan"],
  ])(
    "keeps the focus on %s while its action runs: it is never disabled under the focus",
    async (name, method, after) => {
      const waiting = [];
      const { host } = await openPane({
        perms: ["org.chat.manage"],
        handlers: {
          [method]: (_d, _c, value) =>
            new Promise((resolve) =>
              waiting.push(() =>
                resolve(
                  method === "SetStatus"
                    ? { chat_jid: CHAT, status: value }
                    : { chat_jid: CHAT, pinned_at: "2025-03-05T10:00:00Z" },
                ),
              ),
            ),
        },
        props: { onUpdate: (c) => wrapper.setProps({ chat: { ...wrapper.props("chat"), ...c } }) },
      });
      const named = () =>
        wrapper
          .findAll(".head button")
          .find((b) => b.text() === name || b.attributes("aria-label") === name);
      const control = named();
      control.element.focus();
      await control.trigger("click");
      await flushPromises();
      // A disabled button drops the focus to the page: busy, it only says so and ignores presses.
      expect(control.attributes("disabled")).toBeUndefined();
      expect(control.attributes("aria-disabled")).toBe("true");
      await control.trigger("click");
      expect(calls(host, method)).toHaveLength(1);
      waiting[0]();
      await flushPromises();
      expect(control.attributes("aria-disabled")).toBeUndefined();
      const now = wrapper
        .findAll(".head button")
        .find((b) => b.text() === after || b.attributes("aria-label") === after);
      expect(document.activeElement).toBe(now.element);
    },
  );
});
