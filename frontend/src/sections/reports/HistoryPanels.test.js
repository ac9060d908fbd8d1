import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const SHOP = "6281234567890@s.whatsapp.net";
const PANELS = {
  SentPanel: () => import("./SentPanel.vue"),
  VerificationsPanel: () => import("./VerificationsPanel.vue"),
  ActivityPanel: () => import("./ActivityPanel.vue"),
};
const TIMERS = { toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] };

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
});

// Mounts a panel against a service whose paged list answers through `list(query)`.
async function open(panel, list, extra = {}) {
  const host = installFakeHost({
    Call: async (method, path, query) => {
      if (path === "/api/wa/devices") return { data: [{ jid: SHOP, name: "CS Toko" }] };
      if (extra[path]) return { data: await extra[path](query) };
      const rows = await list(query);
      return {
        data: rows,
        meta: { current_page: 1, last_page: 1, from: 1, to: rows.length, total: rows.length },
      };
    },
  });
  const org = await import("../../stores/org.js");
  org.setOrgs([{ id: "o1", is_owner: true }], "o1");
  const { toastList } = await import("../../stores/toast.js");
  const { default: Panel } = await PANELS[panel]();
  wrapper = mount(Panel);
  await flushPromises();
  const queries = () =>
    host.calls
      .filter((c) => c.method === "Call" && c.args[1] !== "/api/wa/devices" && !extra[c.args[1]])
      .map((c) => c.args[2]);
  return { host, toastList, queries };
}

describe("SentPanel", () => {
  const row = {
    id: 1,
    sent_at: "20 Mar 2026 10.00",
    sent_via: "dashboard",
    sent_by_name: "",
    device_jid: SHOP,
    device_name: "",
    chat_jid: "120363@g.us",
    chat_name: "",
    media_type: "image",
    text: "Katalog",
    status: "read",
  };

  it("searches once, 400 ms after the last key; other filters and reset load at once", async () => {
    vi.useFakeTimers(TIMERS);
    const { queries } = await open("SentPanel", () => [row]);
    expect(queries()).toEqual([{ page: "1", per_page: "10" }]);
    expect(wrapper.text()).toContain("oleh Mantan anggota");
    expect(wrapper.text()).toContain("Grup");
    expect(wrapper.text()).toContain("[Gambar] Katalog");
    expect(wrapper.get(".badge.blue").text()).toBe("✓✓ Dibaca");

    const search = wrapper.get('input[type="search"]');
    for (const text of ["r", "re", "res", "resi", "resi1"]) {
      await search.setValue(text);
      vi.advanceTimersByTime(100);
    }
    await flushPromises();
    expect(queries()).toHaveLength(1);
    vi.advanceTimersByTime(300);
    await flushPromises();
    expect(queries()).toHaveLength(2);
    expect(queries()[1]).toEqual({ page: "1", per_page: "10", search: "resi1" });

    await wrapper.get('select[aria-label="Status"]').setValue("delivered");
    await flushPromises();
    expect(queries()[2]).toEqual({
      page: "1",
      per_page: "10",
      search: "resi1",
      status: "delivered",
    });

    await wrapper
      .findAll("button")
      .find((b) => b.text() === "✕ Reset")
      .trigger("click");
    await flushPromises();
    vi.advanceTimersByTime(1000);
    await flushPromises();
    expect(queries()).toHaveLength(4);
    expect(queries()[3]).toEqual({ page: "1", per_page: "10" });
  });

  it("shows the page of the filter chosen last, not the answer that arrives last", async () => {
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await open("SentPanel", async (query) => {
      if (query.status === "sent") {
        await held;
        return [{ ...row, id: 2, text: "Jawaban lama", status: "sent" }];
      }
      return [{ ...row, text: query.status ? "Jawaban baru" : "Katalog", status: "delivered" }];
    });
    const status = wrapper.get('select[aria-label="Status"]');
    await status.setValue("sent");
    await flushPromises();
    await status.setValue("delivered");
    await flushPromises();
    release();
    await flushPromises();
    expect(wrapper.text()).toContain("Jawaban baru");
    expect(wrapper.text()).not.toContain("Jawaban lama");
    expect(wrapper.find(".dim").exists()).toBe(false);
  });

  it("a failed page keeps the rows shown and says why", async () => {
    let fail = false;
    const { toastList } = await open("SentPanel", () => {
      if (fail) throw "permintaan gagal (HTTP 502)";
      return [row];
    });
    fail = true;
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "↻ Muat ulang")
      .trigger("click");
    await flushPromises();
    expect(toastList.map((t) => t.text)).toEqual(["permintaan gagal (HTTP 502)"]);
    expect(wrapper.text()).toContain("Katalog");
    expect(wrapper.get('[role="alert"]').text()).toContain("Pesan terkirim tidak bisa dimuat.");
  });
});

describe("VerificationsPanel", () => {
  const code = (status) => ({
    id: 1,
    created_at: "20 Mar 2026 10.00",
    device_jid: SHOP,
    code: "PLS-1",
    reference: "",
    status,
    expires_at: "2026-03-20T03:15:00Z",
    phone: "6281",
    confirmed_phone: status === "confirmed" ? "6282" : "",
    confirmed_at: status === "confirmed" ? "2026-03-20T03:02:00Z" : null,
  });

  it("refreshes quietly every 5 s while a code is pending and visible, then stops", async () => {
    vi.useFakeTimers(TIMERS);
    let status = "pending";
    const { queries, toastList } = await open("VerificationsPanel", () => [code(status)]);
    expect(wrapper.text()).toContain("Menunggu kode masuk…");
    expect(wrapper.text()).toContain("berakhir 20/03/26, 10.15.00");
    expect(wrapper.text()).toContain("hanya dari +6281");
    expect(wrapper.text()).toContain("CS Toko");

    vi.advanceTimersByTime(5000);
    await flushPromises();
    expect(queries()).toHaveLength(2);

    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    vi.advanceTimersByTime(15000);
    await flushPromises();
    expect(queries()).toHaveLength(2);

    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    status = "confirmed";
    vi.advanceTimersByTime(5000);
    await flushPromises();
    expect(queries()).toHaveLength(3);
    expect(wrapper.get(".badge.green").text()).toBe("Terkonfirmasi");
    expect(wrapper.text()).toContain("+6282");
    expect(wrapper.text()).not.toContain("Menunggu kode masuk…");
    vi.advanceTimersByTime(20000);
    await flushPromises();
    expect(queries()).toHaveLength(3);
    expect(toastList).toEqual([]);
  });

  it("stops asking once the panel is gone", async () => {
    vi.useFakeTimers(TIMERS);
    const { queries } = await open("VerificationsPanel", () => [code("pending")]);
    wrapper.unmount();
    wrapper = null;
    vi.advanceTimersByTime(20000);
    await flushPromises();
    expect(queries()).toHaveLength(1);
  });
});

describe("ActivityPanel", () => {
  it("names actions and actors; without members the member filter is hidden", async () => {
    const rows = [
      {
        id: 1,
        f_created_at: "20 Mar",
        actor: { name: "Integrasi", email: "", type: "api_key" },
        action: "message.sent",
        request_body: '{"text":"<b>hai</b>"}',
        method: "POST",
        path: "/api/wa/messages",
        status_code: 422,
      },
      {
        id: 2,
        f_created_at: "19 Mar",
        actor: { name: "" },
        action: "chat.assigned",
        method: "PATCH",
        path: "/x",
        status_code: 500,
      },
    ];
    await open("ActivityPanel", () => rows, {
      "/api/org/members": () => {
        throw "gagal";
      },
    });
    expect(wrapper.find('select[aria-label="Anggota"]').exists()).toBe(false);
    expect(wrapper.text()).toContain("Mengirim pesan");
    expect(wrapper.text()).toContain("API key");
    expect(wrapper.text()).toContain("Mantan anggota");
    expect(wrapper.get("pre").text()).toBe('{"text":"<b>hai</b>"}');
    expect(wrapper.find("pre b").exists()).toBe(false);
    expect(wrapper.findAll(".badge").map((b) => b.classes()[1])).toEqual(["amber", "red"]);
  });
});

describe.each(["SentPanel", "VerificationsPanel"])("%s's number filter", (panel) => {
  it("offers the organisation's numbers, loads the chosen one's rows and resets", async () => {
    const { queries } = await open(panel, () => []);
    const numbers = wrapper.get('select[aria-label="Perangkat"]');
    expect(numbers.findAll("option").map((o) => o.text())).toEqual(["Semua perangkat", "CS Toko"]);
    await numbers.setValue(SHOP);
    await flushPromises();
    expect(queries().at(-1)).toMatchObject({ page: "1", device_jid: SHOP });
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "✕ Reset")
      .trigger("click");
    await flushPromises();
    expect(numbers.element.value).toBe("");
    expect(queries().at(-1)).not.toHaveProperty("device_jid");
  });
});
