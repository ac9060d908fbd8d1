import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";
import { AGENT_ORG, OWNER_ORG, USER, apiCalls, shellHandlers } from "../testing/shellHost.js";

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  removeFakeHost();
  document.body.innerHTML = "";
});

// The shell against a fake host; `orgs` decides who the user is in the first organisation.
async function start(options = {}) {
  const host = installFakeHost(
    shellHandlers({
      api: {
        "GET /api/notifications/unread-count": () => ({ unread_count: 3 }),
        "GET /api/org/team-chat/threads": () => [{ unread: 2 }, { unread: null }, { unread: 1 }],
        ...options.api,
      },
      ...options,
    }),
  );
  const core = await import("../core.js");
  const { default: Shell } = await import("./Shell.vue");
  wrapper = mount(Shell, {
    props: { user: USER, settings: { api_url: "https://api.test", org_id: options.orgId ?? 1 } },
    attachTo: document.body,
  });
  await flushPromises();
  return { host, core, wrapper };
}

const rail = (w) => w.get('nav[aria-label="Menu utama"]');
const railLabels = (w) =>
  rail(w)
    .findAll("button")
    .map((b) => b.attributes("title"));
const bell = (w) => w.find('button[title="Notifikasi"]');
const press = (key, extra = {}) =>
  window.dispatchEvent(
    new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...extra }),
  );

describe("rail", () => {
  it.each([
    [
      "an owner",
      1,
      [
        "Beranda",
        "Chat",
        "Story Kontak",
        "Kontak",
        "Kampanye",
        "Otomasi",
        "Asisten AI",
        "Laporan",
        "Chat Tim",
        "Koneksi",
      ],
      ["Percakapan", "Jualan", "Otomatis", "Lainnya"],
    ],
    [
      "an org.chat.read-only user",
      2,
      ["Beranda", "Chat", "Story Kontak", "Kontak", "Laporan", "Chat Tim", "Koneksi"],
      ["Percakapan", "Lainnya"],
    ],
  ])(
    "shows %s the sections they may use, grouped, and the bell",
    async (_, orgId, labels, groups) => {
      const { wrapper } = await start({ orgId });
      expect(railLabels(wrapper)).toEqual(labels);
      expect(
        rail(wrapper)
          .findAll(".group")
          .map((g) => g.text()),
      ).toEqual(groups);
      expect(bell(wrapper).exists()).toBe(true);
    },
  );

  it("shows only Chat and no bell while no organisation is current", async () => {
    const { wrapper } = await start({ Orgs: () => new Promise(() => {}) });
    expect(railLabels(wrapper)).toEqual(["Chat"]);
    expect(rail(wrapper).find('[aria-current="page"]').attributes("title")).toBe("Chat");
    expect(bell(wrapper).exists()).toBe(false);
  });

  it.each([
    ["1.4.0", "v1.4.0"],
    ["dev", "dev"],
  ])("writes the version %s as %s", async (version, shown) => {
    const { wrapper } = await start({ Version: () => version });
    const line = rail(wrapper).get(".version");
    expect(line.text()).toBe(shown);
    expect(line.attributes("title")).toBe(`Pelaso Chat ${version}`);
  });
});

describe("badges", () => {
  it.each([
    [3, "3", "Notifikasi, 3 baru"],
    [100, "99+", "Notifikasi, 100 baru"],
    [0, null, "Notifikasi"],
  ])("the bell shows %i unread as %s", async (count, shown, name) => {
    const { wrapper } = await start({
      api: { "GET /api/notifications/unread-count": () => ({ unread_count: count }) },
    });
    expect(bell(wrapper).attributes("aria-label")).toBe(name);
    const counter = bell(wrapper).find(".count");
    expect(counter.exists() ? counter.text() : null).toBe(shown);
  });

  it("counts a new notification and shows it on the desktop in its template's words", async () => {
    const { host, core, wrapper } = await start();
    host.emit("notif", {
      title: "x",
      body: "y",
      data: { i18n: "chat.agent-requested", params: { room: "Bu Sri" } },
    });
    await flushPromises();
    expect(core.badgeStore.notifications).toBe(4);
    expect(bell(wrapper).attributes("aria-label")).toBe("Notifikasi, 4 baru");
    expect(host.calls.find((c) => c.method === "Notify").args).toEqual([
      "",
      "Pelanggan minta agen",
      "Chat dengan Bu Sri butuh dibalas manusia.",
    ]);
  });

  it("counts but does not show a notification during do-not-disturb", async () => {
    localStorage.setItem(
      "pelaso-chat:prefs",
      JSON.stringify({
        quiet: true,
        quietFrom: "00:00",
        quietTo: "00:00",
        quietDays: [0, 1, 2, 3, 4, 5, 6],
      }),
    );
    try {
      const { host, core } = await start();
      host.emit("notif", { title: "x", body: "y" });
      await flushPromises();
      expect(core.badgeStore.notifications).toBe(4);
      expect(host.methodsCalled()).not.toContain("Notify");
    } finally {
      localStorage.removeItem("pelaso-chat:prefs");
    }
  });

  it("sums the team threads and counts only colleagues' messages elsewhere", async () => {
    const { host, core, wrapper } = await start();
    expect(core.badgeStore.team).toBe(3);
    const message = (fields) =>
      host.emit("notif", {
        event: "team.message",
        message: { organization_id: 1, sender_id: 9, ...fields },
      });

    message({ sender_id: USER.id });
    message({ organization_id: 2 });
    message({});
    expect(core.badgeStore.team).toBe(4);

    core.goSection("team");
    message({});
    expect(core.badgeStore.team).toBe(4);
    core.goSection("chat");
    await flushPromises();
    expect(rail(wrapper).get('button[title="Chat Tim"]').attributes("aria-label")).toBe(
      "Chat Tim, ada yang baru",
    );
  });

  it("leaves the counters alone when the service cannot count", async () => {
    const { core } = await start({
      api: {
        "GET /api/notifications/unread-count": () => {
          throw "server sibuk";
        },
        "GET /api/org/team-chat/threads": () => {
          throw "server sibuk";
        },
      },
    });
    expect([core.badgeStore.notifications, core.badgeStore.team]).toEqual([0, 0]);
  });
});

describe("command palette", () => {
  const palette = () =>
    document.querySelector('[role="dialog"][aria-label="Cari atau lompat ke menu"]');
  const input = () => document.querySelector('input[role="combobox"]');
  const options = () => [...document.querySelectorAll('#palette-list [role="option"]')];
  const labels = () => options().map((o) => o.querySelector(".label").textContent);
  const highlighted = () => document.getElementById(input().getAttribute("aria-activedescendant"));
  async function type(text) {
    input().value = text;
    input().dispatchEvent(new Event("input"));
    await flushPromises();
  }
  async function key(name) {
    input().dispatchEvent(
      new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true }),
    );
    await flushPromises();
  }

  it("opens with Ctrl+K, filters by label and runs the highlighted entry with Enter", async () => {
    const { core } = await start({ orgId: 2 });
    press("k", { ctrlKey: true });
    await flushPromises();
    expect(palette()).not.toBeNull();
    expect(document.activeElement).toBe(input());
    expect(options()).toHaveLength(8);

    await type("kon");
    expect(labels()).toEqual(["Story Kontak", "Kontak", "Koneksi", "Cari chat “kon”"]);
    expect(options().map((o) => o.id)).toEqual([
      "p-stories",
      "p-contacts",
      "p-connections",
      "p-search",
    ]);
    expect(highlighted().textContent).toContain("Story Kontak");

    await key("ArrowUp");
    expect(highlighted().id).toBe("p-search");
    await key("ArrowDown");
    await key("ArrowDown");
    expect(highlighted().id).toBe("p-contacts");
    // A new query starts from the top again.
    await type("kont");
    expect(highlighted().id).toBe("p-stories");

    await key("Enter");
    expect(palette()).toBeNull();
    expect(core.navStore.section).toBe("stories");
  });

  it("hands a chat search to the inbox and shows the chat section", async () => {
    const { core, wrapper } = await start();
    core.goSection("reports");
    press("K", { metaKey: true });
    await flushPromises();
    await type("  budi ");
    const search = options().at(-1);
    expect(labels().at(-1)).toBe("Cari chat “budi”");
    search.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    await flushPromises();
    expect(core.navStore.section).toBe("chat");
    expect(wrapper.get('input[aria-label="Cari chat"]').element.value).toBe("budi");
    // The focus goes to the search, not back to where it was before the palette.
    expect(document.activeElement).toBe(wrapper.get('input[aria-label="Cari chat"]').element);
  });

  it.each([
    ["Escape in the input", async () => key("Escape")],
    ["Ctrl+K again", async () => press("k", { ctrlKey: true })],
    [
      "a press on the backdrop",
      async () =>
        document
          .querySelector(".palette-backdrop")
          .dispatchEvent(new MouseEvent("mousedown", { bubbles: true })),
    ],
  ])("closes on %s", async (_, close) => {
    await start();
    press("k", { ctrlKey: true });
    await flushPromises();
    await close();
    await flushPromises();
    expect(palette()).toBeNull();
  });

  it("leaves the page behind out of reach while open, the toasts heard, and gives the focus back", async () => {
    const { wrapper } = await start();
    const search = wrapper.get('input[aria-label="Cari chat"]').element;
    search.focus();
    press("k", { ctrlKey: true });
    await flushPromises();
    expect(palette().closest("[inert]")).toBeNull();
    for (const part of ["main", 'nav[aria-label="Menu utama"]']) {
      expect([part, document.querySelector(part).closest("[inert]") !== null]).toEqual([
        part,
        true,
      ]);
    }
    expect(document.querySelector(".toasts").closest("[inert]")).toBeNull();
    // The inbox's shortcuts wait meanwhile, as under any dialog.
    press("f", { ctrlKey: true });
    await flushPromises();
    expect(document.activeElement).toBe(input());

    await key("Escape");
    expect(palette()).toBeNull();
    expect(document.querySelectorAll("[inert]")).toHaveLength(0);
    expect(document.activeElement).toBe(search);
  });

  it("says when nothing matches, and ignores Ctrl+Shift+K", async () => {
    // A reporter without the inbox: no chat search to fall back on.
    const reporter = { id: 3, name: "Pusat", is_owner: false, permissions: ["org.report.view"] };
    await start({ orgs: [reporter], orgId: 3 });
    press("k", { ctrlKey: true, shiftKey: true });
    await flushPromises();
    expect(palette()).toBeNull();
    press("k", { ctrlKey: true });
    await flushPromises();
    expect(labels()).toEqual(["Beranda", "Laporan", "Chat Tim", "Notifikasi"]);
    await type("zzz");
    expect(options()).toEqual([]);
    expect(palette().textContent).toContain("Tidak ada yang cocok.");
    expect(input().hasAttribute("aria-activedescendant")).toBe(false);
  });
});

describe("sections", () => {
  it("loads a section's screen on first use and keeps the inbox alive meanwhile", async () => {
    const { host, core, wrapper } = await start();
    core.goSection("contacts");
    await vi.waitFor(() => expect(wrapper.get("main h1").text()).toBe("Kontak"));
    expect(wrapper.find(".workspace").isVisible()).toBe(false);

    core.goSection("chat");
    await flushPromises();
    expect(wrapper.find(".workspace").isVisible()).toBe(true);
    expect(host.methodsCalled().filter((m) => m === "Orgs")).toHaveLength(1);
  });

  it("keeps a section's screen as it was while the inbox is shown", async () => {
    const { core, wrapper } = await start({
      api: {
        "GET /api/org/auto-replies": () => [],
        "GET /api/org/flows": () => [],
        "GET /api/wa/devices": () => [],
      },
    });
    core.goSection("automation");
    await vi.waitFor(
      () => expect(wrapper.find('main .automation [role="tab"]').exists()).toBe(true),
      { timeout: 15_000 },
    );
    const flowsTab = () =>
      wrapper.findAll('main .automation [role="tab"]').find((t) => t.text() === "Flow Chatbot");
    await flowsTab().trigger("click");
    core.goSection("chat");
    await flushPromises();
    core.goSection("automation");
    await flushPromises();
    expect(flowsTab().attributes("aria-selected")).toBe("true");
    // The first showing compiles the screen, which takes a while on a busy machine.
  }, 20_000);

  it("offers the organisation and number pickers, and hands choices to the inbox", async () => {
    const { host, wrapper } = await start();
    const orgPicker = wrapper.get('select[title="Organisasi"]');
    expect(orgPicker.findAll("option").map((o) => o.text())).toEqual([
      OWNER_ORG.name,
      AGENT_ORG.name,
    ]);
    const numbers = wrapper.get('select[title="Nomor WhatsApp"]');
    expect(numbers.findAll("option").map((o) => o.text())).toEqual([
      "CS Toko Online · +6281234567890",
      "Gudang · +6285711223344 (terputus)",
    ]);

    await numbers.setValue("6285711223344@s.whatsapp.net");
    await orgPicker.setValue("2");
    await flushPromises();
    const selects = host.calls.filter((c) => c.method.startsWith("Select"));
    expect(selects.map((c) => [c.method, ...c.args])).toEqual([
      ["SelectOrg", 1],
      ["SelectDevice", "6281234567890@s.whatsapp.net"],
      ["SelectDevice", "6285711223344@s.whatsapp.net"],
      ["SelectOrg", 2],
      ["SelectDevice", "6281234567890@s.whatsapp.net"],
    ]);
  });

  it("asks the open chat's guards before the number changes, and only those", async () => {
    const { host, wrapper } = await start();
    const { addLeaveGuard } = await import("../stores/leaveGuard.js");
    const asked = [];
    const removeForm = addLeaveGuard(() => asked.push("form") && true);
    const removeChat = addLeaveGuard(() => asked.push("chat") && false, { number: true });
    const numbers = wrapper.get('select[title="Nomor WhatsApp"]');
    await numbers.setValue("6285711223344@s.whatsapp.net");
    await flushPromises();
    expect(asked).toEqual(["chat"]);
    expect(numbers.element.value).toBe("6281234567890@s.whatsapp.net");
    const devices = () =>
      host.calls.filter((c) => c.method === "SelectDevice").map((c) => c.args[0]);
    expect(devices()).toEqual(["6281234567890@s.whatsapp.net"]);
    removeChat();
    removeForm();
    await numbers.setValue("6285711223344@s.whatsapp.net");
    await flushPromises();
    expect(devices()).toEqual(["6281234567890@s.whatsapp.net", "6285711223344@s.whatsapp.net"]);
  });

  it("shows the organisation as text when the user has only one", async () => {
    const { wrapper } = await start({ orgs: [AGENT_ORG], orgId: 2 });
    expect(wrapper.find('select[title="Organisasi"]').exists()).toBe(false);
    expect(wrapper.get(".org-name").text()).toBe(AGENT_ORG.name);
  });
});

describe("update pill", () => {
  it("downloads the package on Linux after asking, disabled while it runs", async () => {
    let finish;
    const { host, core, wrapper } = await start({
      InstallUpdate: () => new Promise((resolve) => (finish = resolve)),
    });
    expect(wrapper.find(".update-pill").exists()).toBe(false);
    host.emit("update", { version: "1.5.0", linux_url: "https://x/p.deb" });
    await flushPromises();
    const pill = wrapper.get(".update-pill");
    expect(pill.text()).toBe("Update 1.5.0");
    expect(pill.attributes("title")).toBe("Versi 1.5.0 tersedia");

    await pill.trigger("click");
    await flushPromises();
    expect(core.confirmStore).toMatchObject({
      open: true,
      title: "Unduh Pelaso Chat 1.5.0?",
      body: "Paket .deb versi baru akan diunduh lewat browser. Buka filenya untuk memasang, lalu buka ulang aplikasi.",
      ok: "Unduh",
    });
    core.closeConfirm(true);
    await flushPromises();
    expect(pill.text()).toBe("Mengunduh…");
    expect(pill.attributes("disabled")).toBeDefined();
    await pill.trigger("click");
    expect(host.methodsCalled().filter((m) => m === "InstallUpdate")).toHaveLength(1);

    finish(null);
    await flushPromises();
    expect(pill.text()).toBe("Update 1.5.0");
  });

  it("does nothing when refused and reports a failed install", async () => {
    const { host, core, wrapper } = await start({
      CheckUpdate: () => ({ version: "1.5.0" }),
      InstallUpdate: () => {
        throw "file update rusak, coba lagi";
      },
    });
    const pill = wrapper.get(".update-pill");
    await pill.trigger("click");
    await flushPromises();
    core.closeConfirm(false);
    await flushPromises();
    expect(host.methodsCalled()).not.toContain("InstallUpdate");

    await pill.trigger("click");
    await flushPromises();
    core.closeConfirm(true);
    await flushPromises();
    expect(core.toastList.at(-1)).toMatchObject({
      kind: "error",
      text: "file update rusak, coba lagi",
    });
    expect(pill.attributes("disabled")).toBeUndefined();
  });
});

it("lets go of its listeners and subscriptions when it closes", async () => {
  const { host, core, wrapper: shell } = await start();
  shell.unmount();
  wrapper = null;
  host.emit("notif", { title: "t", body: "b" });
  host.emit("notif", { event: "team.message", message: { organization_id: 1, sender_id: 9 } });
  press("k", { ctrlKey: true });
  await flushPromises();
  expect(core.badgeStore).toMatchObject({ notifications: 3, team: 3 });
  expect(host.methodsCalled()).not.toContain("Notify");
  expect(document.querySelector('input[role="combobox"]')).toBeNull();
  expect(apiCalls(host)).toEqual([
    "GET /api/notifications/unread-count",
    "GET /api/org/team-chat/threads",
  ]);
});

describe("connection state", () => {
  it("shows in the top bar while the service is out of reach, and how many messages wait", async () => {
    const { host, wrapper } = await start();
    const line = () => wrapper.find(".topbar .conn-pill[role='status']");
    host.emit("live", true);
    await flushPromises();
    expect(line().exists()).toBe(false);

    host.emit("live", false);
    await flushPromises();
    expect(line().text()).toBe("Tidak terhubung ke server");
    const { connection } = await import("../stores/connection.js");
    connection.waiting = 2;
    await flushPromises();
    expect(line().text()).toBe("Tidak terhubung ke server · 2 pesan menunggu koneksi");

    connection.waiting = 0;
    host.emit("live", true);
    await flushPromises();
    expect(line().exists()).toBe(false);
  });
});
