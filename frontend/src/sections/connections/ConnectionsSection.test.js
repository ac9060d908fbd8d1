import { afterEach, describe, expect, it, vi } from "vitest";
import { KeepAlive, h, ref } from "vue";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const SHOP = "6281234567890@s.whatsapp.net";
const STORE = "6285711223344@s.whatsapp.net";
const org = (permissions) => ({ id: 1, name: "Toko", is_owner: false, permissions });
const MANAGER = org(["org.device.manage", "org.api-key.manage"]);

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  document.body.innerHTML = "";
});

// The section over a fake service: `routes` maps "METHOD /path" to a function of the body
// (a thrown text is the service's error); every call is kept in `sent`.
async function open({ who = MANAGER, routes = {}, shown } = {}) {
  const sent = [];
  const service = {
    "GET /api/wa/devices": () => [
      { jid: SHOP, name: "CS Toko", push_name: "", connected: true },
      { jid: STORE, name: "", push_name: "Gudang", connected: false },
    ],
    "GET /api/org/api-keys": () => [],
    "GET /api/org/inbound-hooks": () => null,
    ...routes,
  };
  const host = installFakeHost({
    Call: async (method, path, query, body) => {
      const key = `${method} ${path}`;
      sent.push([key, body ? JSON.parse(body) : null]);
      if (!service[key]) throw `tidak ada ${key}`;
      return { data: await service[key](body ? JSON.parse(body) : null), meta: null };
    },
    SetClipboardText: () => null,
  });
  const core = await import("../../core.js");
  core.setOrgs([who], 1);
  const { default: ConnectionsSection } = await import("../ConnectionsSection.vue");
  const { default: ConfirmHost } = await import("../../components/ConfirmHost.vue");
  // With `shown` (a ref) the section sits in a keep-alive frame that hides and shows it, as
  // the shell keeps its screens.
  const section = () => h(ConnectionsSection, { user: {} });
  wrapper = mount(
    {
      setup: () => () => [
        shown ? h(KeepAlive, null, [shown.value ? section() : null]) : section(),
        h(ConfirmHost),
      ],
    },
    { attachTo: document.body },
  );
  await flushPromises();
  const count = (key) => sent.filter(([k]) => k === key).length;
  return { host, core, sent, count };
}

const button = (text) => wrapper.findAll("button").find((b) => b.text() === text);
const rowOf = (jid) => wrapper.get(`tr[data-jid="${jid}"]`);
const badges = (jid) =>
  rowOf(jid)
    .findAll(".badge")
    .map((b) => b.text());
const dev = (device_jid, connected, reason = "") => ({
  kind: "device",
  device: { device_jid, connected, reason },
});
const key = (name) => window.dispatchEvent(new KeyboardEvent("keydown", { key: name }));

describe("connections tabs", () => {
  it("shows a reader only the numbers, without pairing or sign-out", async () => {
    await open({ who: org(["org.chat.read"]) });
    expect(wrapper.find('[role="tablist"]').exists()).toBe(false);
    expect(rowOf(STORE).text()).toContain("Gudang");
    expect(button("Pairing Perangkat")).toBeUndefined();
    expect(button("Keluar")).toBeUndefined();
  });

  it("follows a change of organisation: tabs, rights and the numbers listed", async () => {
    const { core, count } = await open({ who: org(["org.chat.read"]) });
    core.setOrgs([org(["org.chat.read"]), { id: 2, name: "Klinik", is_owner: true }], 2);
    await flushPromises();
    expect(wrapper.findAll('[role="tab"]').map((t) => t.text())).toEqual([
      "Device WhatsApp",
      "Kunci API",
      "Webhook Masuk",
    ]);
    expect(button("Pairing Perangkat")).toBeDefined();
    expect(
      rowOf(SHOP)
        .findAll("button")
        .map((b) => b.text()),
    ).toEqual(["Keluar"]);
    expect(count("GET /api/wa/devices")).toBe(2);
  });

  it("starts a key manager on the keys tab", async () => {
    await open({ who: org(["org.api-key.manage"]) });
    const tabs = wrapper.findAll('[role="tab"]');
    expect(tabs.map((t) => [t.text(), t.attributes("aria-selected")])).toEqual([
      ["Kunci API", "true"],
      ["Webhook Masuk", "false"],
    ]);
    expect(wrapper.text()).toContain("Belum ada kunci API. Buat satu untuk mulai integrasi.");
  });
});

describe("devices panel", () => {
  it("follows device frames: reasons beside the status, a reload when banned", async () => {
    const { host, count } = await open();
    const frame = (device_jid, connected, reason) =>
      host.emit("frame", { kind: "device", device: { device_jid, connected, reason } });
    frame(SHOP, false, "stream_replaced");
    await flushPromises();
    expect(badges(SHOP)).toEqual(["Terputus", "Sesi digantikan di tempat lain"]);
    expect(count("GET /api/wa/devices")).toBe(1);
    frame(SHOP, false, "");
    await flushPromises();
    expect(badges(SHOP)).toEqual(["Terputus"]);
    frame(STORE, false, "banned");
    await flushPromises();
    expect(badges(STORE)).toEqual(["Terputus", "Diblokir"]);
    expect(count("GET /api/wa/devices")).toBe(2);
  });

  it("pairs by QR code: the code as an image, the list refreshed until the dialog closes", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: false });
    const { count } = await open({
      routes: { "POST /api/wa/devices": () => ({ qr: "2@abc,def" }) },
    });
    await button("Pairing Perangkat").trigger("click");
    await vi.waitFor(() =>
      expect(wrapper.find('img[alt="Scan dengan WhatsApp"]').exists()).toBe(true),
    );
    expect(wrapper.get("img").attributes("src")).toMatch(/^data:image\/png;base64,/);
    expect(wrapper.text()).toContain("Kode kedaluwarsa dalam 20 detik");
    await vi.advanceTimersByTimeAsync(20_000);
    expect(button("Minta kode baru")).toBeDefined();
    expect(count("GET /api/wa/devices")).toBe(1 + 6);
    key("Escape");
    await flushPromises();
    expect(wrapper.find('img[alt="Scan dengan WhatsApp"]').exists()).toBe(false);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(count("GET /api/wa/devices")).toBe(8);
  });

  it.each([
    ["the list's next refresh", (host, jid) => null],
    ["a device frame", (host, jid) => host.emit("frame", dev(jid, true))],
  ])("says Terhubung once the new number connects, seen through %s", async (_, tell) => {
    vi.useFakeTimers({ shouldAdvanceTime: false });
    const PAIRED = "6281990000001@s.whatsapp.net";
    let scanned = false;
    const { host, count } = await open({
      routes: {
        "POST /api/wa/devices": () => ({ qr: "2@abc,def" }),
        "GET /api/wa/devices": () => [
          { jid: SHOP, name: "CS Toko", push_name: "", connected: true },
          // A number already listed that comes back is no sign of the pairing.
          { jid: STORE, name: "", push_name: "Gudang", connected: scanned },
          ...(scanned ? [{ jid: PAIRED, name: "", push_name: "Nomor Baru", connected: true }] : []),
        ],
      },
    });
    await button("Pairing Perangkat").trigger("click");
    await vi.waitFor(() => expect(wrapper.find("img").exists()).toBe(true));
    const dialog = () => wrapper.get('[role="dialog"]');
    scanned = true;
    host.emit("frame", dev(STORE, true));
    await flushPromises();
    expect(dialog().text()).toContain("Kode kedaluwarsa dalam 20 detik");

    tell(host, PAIRED);
    await vi.advanceTimersByTimeAsync(3000);
    expect(dialog().find('[role="timer"]').exists()).toBe(false);
    expect(dialog().find('[role="status"]').text()).toBe("Terhubung");
    expect(dialog().text()).toContain("Nomor Baru");
    expect(dialog().find('img[alt="Scan dengan WhatsApp"]').exists()).toBe(false);
    const loads = count("GET /api/wa/devices");
    await vi.advanceTimersByTimeAsync(30_000);
    expect(button("Minta kode baru")).toBeUndefined(); // the countdown stopped
    expect(count("GET /api/wa/devices")).toBe(loads); // and so did the refreshing
    await button("Selesai").trigger("click");
    await flushPromises();
    expect(wrapper.find('[role="dialog"]').exists()).toBe(false);
    expect(count("GET /api/wa/devices")).toBe(loads + 1);
  });

  it("stops refreshing while the section is hidden and picks up again when shown", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: false });
    const shown = ref(true);
    const { count } = await open({
      shown,
      routes: { "POST /api/wa/devices": () => ({ qr: "2@abc,def" }) },
    });
    await button("Pairing Perangkat").trigger("click");
    await vi.waitFor(() => expect(wrapper.find("img").exists()).toBe(true));
    await vi.advanceTimersByTimeAsync(3000);
    expect(count("GET /api/wa/devices")).toBe(2);
    shown.value = false;
    await vi.advanceTimersByTimeAsync(30_000);
    expect(count("GET /api/wa/devices")).toBe(2);
    shown.value = true;
    await flushPromises();
    expect(count("GET /api/wa/devices")).toBe(3); // shown again: one reload
    await vi.advanceTimersByTimeAsync(3000);
    expect(count("GET /api/wa/devices")).toBe(4); // the open dialog refreshes again
    expect(button("Minta kode baru")).toBeDefined(); // the code aged while hidden
  });
});

describe("API keys", () => {
  it("shows a new secret once; only Selesai closes it, and the page forgets it", async () => {
    let made = null;
    const { sent } = await open({
      who: org(["org.api-key.manage"]),
      routes: {
        "POST /api/org/api-keys": (body) => {
          made = {
            id: "ck_1",
            client: body.name,
            scope: body.scope,
            revoked_at: "",
            created_at: "2025-03-01 10:00:00",
          };
          return { ...made, secret: "sk_TOPSECRET" };
        },
        "GET /api/org/api-keys": () => (made ? [made] : []),
      },
    });
    await button("+ Buat kunci").trigger("click");
    expect(button("Buat").attributes("disabled")).toBeDefined();
    await wrapper.get('input[placeholder="mis. production, zapier"]').setValue("zapier");
    const boxes = wrapper.findAll('fieldset input[type="checkbox"]');
    await boxes[0].setValue(false);
    await boxes[0].setValue(true);
    await wrapper.get("#key-form").trigger("submit");
    await flushPromises();
    expect(sent.find(([k]) => k === "POST /api/org/api-keys")[1]).toEqual({
      name: "zapier",
      scope: ["wa.read", "wa.send"],
    });
    const value = wrapper.get('[data-testid="secret-value"]');
    expect(value.text()).toBe("X-Client-Id: ck_1\nX-Client-Secret: sk_TOPSECRET");
    key("Escape");
    await wrapper.get(".backdrop").trigger("mousedown");
    await flushPromises();
    expect(wrapper.find('[data-testid="secret-value"]').exists()).toBe(true);
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    await button("Salin").trigger("click");
    await flushPromises();
    expect(writeText).toHaveBeenCalledWith("X-Client-Id: ck_1\nX-Client-Secret: sk_TOPSECRET");
    await button("Selesai").trigger("click");
    await flushPromises();
    expect(wrapper.html()).not.toContain("sk_TOPSECRET");
    expect(JSON.stringify(wrapper.findComponent({ name: "SecretModal" }).props())).not.toContain(
      "sk_TOPSECRET",
    );
    expect(wrapper.get('tr[data-key="ck_1"]').text()).toContain("Aktif");
  });
});

describe("API keys: leaving the create form", () => {
  it.each([
    { what: "nothing changed", change: async () => {}, asks: false },
    {
      what: "a name typed",
      change: () => wrapper.get("#key-form input").setValue("zapier"),
      asks: true,
    },
  ])("Batal with $what asks first: $asks", async ({ change, asks }) => {
    await open({ who: org(["org.api-key.manage"]) });
    await button("+ Buat kunci").trigger("click");
    await change();
    await button("Batal").trigger("click");
    await flushPromises();
    const { closeConfirm, confirmStore } = await import("../../stores/confirm.js");
    expect(confirmStore.open).toBe(asks);
    if (asks) {
      expect(confirmStore.title).toBe("Belum disimpan");
      closeConfirm(true);
      await flushPromises();
    }
    expect(wrapper.find("#key-form").exists()).toBe(false);
  });
});

describe("inbound hooks", () => {
  it("keeps the form and its input when saving fails, and closes on success", async () => {
    let fail = true;
    const { sent, core } = await open({
      who: org(["org.api-key.manage"]),
      routes: {
        "GET /api/wa/devices": () => [
          { jid: SHOP, name: "CS Toko", push_name: "", connected: true },
        ],
        "POST /api/org/inbound-hooks": (body) => {
          if (fail) throw "Nama sudah dipakai";
          return { id: "ih_1", ...body, token: "hk_SECRET", token_hint: "CRET" };
        },
      },
    });
    core.apiBaseStore.base = "https://api.pelaso.test";
    await wrapper.findAll('[role="tab"]')[1].trigger("click");
    await flushPromises();
    await button("+ Tambah webhook").trigger("click");
    expect(wrapper.get("select").element.value).toBe(SHOP); // the only number, preselected
    // Placeholders read exactly as they are typed into a template.
    expect(wrapper.get("textarea.field[required] + .hint").text()).toBe(
      "Pakai {{path.to.value}} untuk mengambil nilai dari JSON, mis. {{billing.first_name}} atau {{line_items.0.name}}. Jalur yang tidak ada menjadi kosong.",
    );
    await button("WooCommerce").trigger("click");
    await wrapper.get('input[placeholder="mis. Pesanan baru WooCommerce"]').setValue("Pesanan");

    await wrapper.get('textarea[aria-label="Contoh JSON"]').setValue("{number: 1}");
    await button("▶ Coba").trigger("click");
    expect(wrapper.text()).toContain("Contoh bukan JSON yang valid");
    expect(sent.some(([k]) => k.endsWith("/preview"))).toBe(false);

    await wrapper.get("#hook-form").trigger("submit");
    await flushPromises();
    expect(core.toastList.at(-1)).toMatchObject({ kind: "error", text: "Nama sudah dipakai" });
    expect(wrapper.get('input[placeholder="mis. Pesanan baru WooCommerce"]').element.value).toBe(
      "Pesanan",
    );

    fail = false;
    await wrapper.get("#hook-form").trigger("submit");
    await flushPromises();
    expect(sent.filter(([k]) => k === "POST /api/org/inbound-hooks").at(-1)[1]).toEqual({
      name: "Pesanan",
      device_jid: SHOP,
      phone_path: "billing.phone",
      template: expect.stringContaining("pesanan #{{number}}"),
      enabled: true,
    });
    expect(wrapper.find("#hook-form").exists()).toBe(false);
    expect(wrapper.get('[data-testid="secret-value"]').text()).toBe(
      "https://api.pelaso.test/api/hooks/hk_SECRET",
    );
  });
});
