import { afterEach, describe, expect, test, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { KeepAlive, defineComponent, h, ref } from "vue";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const SHOP = "6281234567890@s.whatsapp.net";
const ORGS = [
  { id: "o1", name: "Toko", is_owner: true, permissions: [] },
  { id: "o2", name: "Klinik", is_owner: true, permissions: [] },
];
let wrapper;

afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  localStorage.clear();
  document.body.innerHTML = "";
});

// A service behind the generic call: answers by "METHOD path".
function service(overrides = {}) {
  const answers = {
    "GET /api/org/broadcasts": () => [],
    "GET /api/wa/devices": () => [{ jid: SHOP, name: "CS Toko", push_name: "" }],
    "GET /api/org/chat-labels": () => [{ name: "vip" }, { name: "lama" }],
    "GET /api/org/contacts/tags": () => [],
    "GET /api/org/stories": () => ({ stories: [], backgrounds: ["#123456"] }),
    ...overrides,
  };
  return (method, path) => {
    const answer = answers[`${method} ${path}`];
    if (!answer) throw `tidak ada: ${method} ${path}`;
    return { data: answer() };
  };
}

async function start(overrides, { prefill = null } = {}) {
  const host = installFakeHost({ Call: service(overrides) });
  const core = await import("../../core.js");
  const { handBroadcast } = await import("../../stores/handoff.js");
  core.setOrgs(ORGS, "o1");
  if (prefill) handBroadcast(prefill);
  const { default: Section } = await import("../CampaignsSection.vue");
  const shown = ref(true);
  const Shell = defineComponent(
    () => () =>
      h(KeepAlive, null, [shown.value ? h(Section, { user: { id: 1 } }) : h("p", "lain")]),
  );
  wrapper = mount(Shell, { attachTo: document.body });
  await flushPromises();
  return { host, core, shown };
}

const paths = (host) => host.calls.filter((c) => c.method === "Call").map((c) => c.args[1]);
const button = (text) => wrapper.findAll("button").find((b) => b.text() === text);
const confirmOpen = (core) => core.confirmStore.open;

describe("campaigns section", () => {
  test.each([
    ["contacts", true, false],
    ["story", false, true],
  ])("a %s prefill opens the form with its recipients", async (source, known, note) => {
    await start(
      {},
      {
        prefill: {
          device_jid: SHOP,
          name: "Pelanggan VIP",
          recipients: [
            { phone: "62811", name: "Ani" },
            { phone: "62812", name: "" },
          ],
          source,
        },
      },
    );
    expect(wrapper.text()).toContain("Broadcast Baru");
    expect(wrapper.find("#bc-name").element.value).toBe("Pelanggan VIP");
    expect(wrapper.find("textarea.mono").element.value).toBe("62811\tAni\n62812");
    const knownBox = wrapper.findAll('input[type="checkbox"]')[0];
    expect(knownBox.element.checked).toBe(known);
    expect(wrapper.text().includes("Penerima diisi dari penonton story")).toBe(note);
  });

  describe("the label audience lists the chosen number's labels", () => {
    const WAREHOUSE = "6281298765432@s.whatsapp.net";
    const chat = (labels, jid = "62811@s.whatsapp.net") => ({ chat_jid: jid, labels });
    // Each number's chats, by page of 200.
    const CHATS = {
      [SHOP]: [
        [
          chat(["vip", "lama"]),
          chat(["vip"]),
          chat([]),
          // A group's label reaches nobody: broadcasts go to private chats only.
          chat(["arisan"], "1203630@g.us"),
          ...Array.from({ length: 196 }, () => chat([])),
        ],
        [chat(["akhir"])],
      ],
      [WAREHOUSE]: [[chat(["reseller"])]],
    };
    const labelOptions = () =>
      wrapper.findAll("select[aria-label='Label chat'] option").map((o) => o.text());

    async function openLabelForm(chats) {
      const started = await start({
        "GET /api/wa/devices": () => [
          { jid: SHOP, name: "CS Toko", push_name: "" },
          { jid: WAREHOUSE, name: "Gudang", push_name: "" },
        ],
      });
      started.host.handlers.Call = ((plain) => (method, path, query, body) =>
        method === "GET" && path === "/api/wa/chats"
          ? chats(query)
          : plain(method, path, query, body))(started.host.handlers.Call);
      await button("+ Broadcast Baru").trigger("click");
      await flushPromises();
      await button("Label chat").trigger("click");
      return started;
    }
    const pageOf = (query) => ({
      data: CHATS[query.device_jid]?.[Number(query.offset ?? 0) / 200] ?? [],
    });

    test("each number offers the labels of its own private chats, every page read", async () => {
      const { host } = await openLabelForm(pageOf);
      expect(labelOptions()).toEqual(["Pilih label"]);
      await wrapper.find("#bc-device").setValue(SHOP);
      await flushPromises();
      expect(labelOptions()).toEqual(["Pilih label", "akhir", "lama", "vip"]);
      await wrapper.find("select[aria-label='Label chat']").setValue("vip");

      await wrapper.find("#bc-device").setValue(WAREHOUSE);
      await flushPromises();
      expect(labelOptions()).toEqual(["Pilih label", "reseller"]);
      expect(wrapper.find("select[aria-label='Label chat']").element.value).toBe("");
      expect(paths(host)).not.toContain("/api/org/chat-labels");
    });

    test("a late answer for the number left behind is dropped", async () => {
      let releaseShop;
      const shopHeld = new Promise((resolve) => (releaseShop = resolve));
      await openLabelForm(async (query) => {
        if (query.device_jid === SHOP) await shopHeld;
        return pageOf(query);
      });
      await wrapper.find("#bc-device").setValue(SHOP);
      await wrapper.find("#bc-device").setValue(WAREHOUSE);
      await flushPromises();
      releaseShop();
      await flushPromises();
      expect(labelOptions()).toEqual(["Pilih label", "reseller"]);
    });

    test("a failed load toasts and offers none", async () => {
      const { core } = await openLabelForm(() => {
        throw "Gagal memuat chat";
      });
      await wrapper.find("#bc-device").setValue(SHOP);
      await flushPromises();
      expect(labelOptions()).toEqual(["Pilih label"]);
      expect(core.toastList.map((t) => t.text)).toContain("Gagal memuat chat");
    });
  });

  test("Batal, Kembali and an organisation change ask before typed input is lost", async () => {
    const { core } = await start();
    await button("+ Broadcast Baru").trigger("click");
    await flushPromises();
    // An empty form closes without a word.
    await button("Batal").trigger("click");
    await flushPromises();
    expect(confirmOpen(core)).toBe(false);
    expect(button("+ Broadcast Baru").isVisible()).toBe(true);

    await button("+ Broadcast Baru").trigger("click");
    await flushPromises();
    await wrapper.find("#bc-text").setValue("Halo semua");
    for (const leave of ["Batal", "← Kembali ke daftar broadcast"]) {
      await button(leave).trigger("click");
      expect(confirmOpen(core)).toBe(true);
      core.closeConfirm(false);
      await flushPromises();
      expect(wrapper.find("#bc-text").element.value).toBe("Halo semua");
    }
    core.orgStore.id = "o2";
    await flushPromises();
    expect(confirmOpen(core)).toBe(true);
    core.closeConfirm(false);
    await flushPromises();
    expect(wrapper.find("#bc-text").element.value).toBe("Halo semua");
    await button("Batal").trigger("click");
    core.closeConfirm(true);
    await flushPromises();
    expect(wrapper.find("#bc-text").exists()).toBe(false);
  });

  test("the organisation picker asks before the organisation changes, and only then", async () => {
    const { core } = await start();
    const { mayLeave } = await import("../../stores/leaveGuard.js");
    await button("+ Broadcast Baru").trigger("click");
    await flushPromises();
    await wrapper.find("#bc-text").setValue("Halo semua");
    const leaving = mayLeave();
    await flushPromises();
    // Asked while the organisation is still the form's: the question speaks of a change to come.
    expect(core.orgStore.id).toBe("o1");
    expect(core.confirmStore).toMatchObject({
      open: true,
      title: "Buang broadcast ini?",
      body: "Organisasi akan diganti. Isi broadcast yang belum dikirim akan hilang.",
    });
    core.closeConfirm(true);
    expect(await leaving).toBe(true);
    core.orgStore.id = "o2";
    await flushPromises();
    expect(confirmOpen(core)).toBe(false);
    expect(wrapper.find("#bc-text").exists()).toBe(false);
  });

  test.each([
    [1000, false],
    [1001, true],
  ])("sending at once to %i numbers asks first: %s", async (count, asks) => {
    const posted = [];
    const { core } = await start({ "POST /api/org/broadcasts": () => posted.push(1) && null });
    await button("+ Broadcast Baru").trigger("click");
    await flushPromises();
    await wrapper.find("#bc-name").setValue("Promo");
    await wrapper.find("#bc-text").setValue("Halo");
    const lines = Array.from({ length: count }, (_, i) => `62812${String(i).padStart(7, "0")}`);
    await wrapper.find("textarea.mono").setValue(lines.join("\n"));
    expect(wrapper.text()).toContain(`${count.toLocaleString("id-ID")} nomor · selesai sekitar`);
    await button("Broadcast Baru").trigger("click");
    await flushPromises();
    expect(confirmOpen(core)).toBe(asks);
    if (asks) {
      expect(core.confirmStore.body).toContain("1.001 nomor");
      core.closeConfirm(false);
      await flushPromises();
      expect(posted).toHaveLength(0);
      await button("Broadcast Baru").trigger("click");
      await flushPromises();
      core.closeConfirm(true);
      await flushPromises();
    }
    expect(posted).toHaveLength(1);
  });

  test("the list and the detail group their counts", async () => {
    const record = {
      id: "b1",
      name: "Promo",
      device_jid: SHOP,
      status: "done",
      total: 10000,
      sent: 9500,
      failed: 1200,
      skipped: 0,
      pending: 0,
      delivered: 8000,
      read: 7000,
      pacing: null,
      recipients: [],
    };
    await start({
      "GET /api/org/broadcasts": () => [record],
      "GET /api/org/broadcasts/b1": () => record,
    });
    const row = wrapper.get("[data-broadcast='b1']");
    expect(row.text()).toContain("9.500 / 10.000");
    expect(row.text()).toContain("1.200 Gagal");
    await row
      .findAll("button")
      .find((b) => b.text() === "Detail")
      .trigger("click");
    await flushPromises();
    expect(wrapper.get("[data-tile='sent']").text()).toContain("9.500");
    expect(wrapper.get("[data-tile='failed']").text()).toContain("1.200");
    expect(button("↻ Kirim ulang yang gagal (1.200)")).toBeDefined();
  });

  test("the list polls while something runs, not while hidden, and stops when all are done", async () => {
    vi.useFakeTimers();
    let status = "running";
    const row = () => [
      {
        id: "b1",
        name: "Promo",
        device_jid: SHOP,
        status,
        total: 2,
        sent: 1,
        failed: 0,
        skipped: 0,
        pending: 1,
        pacing: null,
      },
    ];
    const { host, shown } = await start({ "GET /api/org/broadcasts": row });
    const lists = () => paths(host).filter((p) => p === "/api/org/broadcasts").length;
    expect(lists()).toBe(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(lists()).toBe(2);
    shown.value = false;
    await flushPromises();
    await vi.advanceTimersByTimeAsync(30_000);
    expect(lists()).toBe(2);
    shown.value = true;
    await flushPromises();
    expect(lists()).toBe(3);
    status = "done";
    await vi.advanceTimersByTimeAsync(10_000);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(lists()).toBe(4);
  });
});
