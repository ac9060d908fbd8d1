import { afterEach, describe, expect, it, vi } from "vitest";
import { flushPromises, mount } from "@vue/test-utils";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost.js";

const ORG = { id: 1, name: "Toko", is_owner: true, permissions: [] };
const OTHER = { id: 2, name: "Klinik", is_owner: true, permissions: [] };

const person = (n, extra = {}) => ({
  id: `ct-${n}`,
  phone: `62812000000${n}`,
  name: `Orang ${n}`,
  email: "",
  company: "",
  tags: [],
  notes: "",
  custom: { kota: "Solo" },
  stats: { last_device_jid: "6281234567890@s.whatsapp.net", f_last_chat_at: "", message_count: 2 },
  ...extra,
});
const PAGES = { 1: [person(1), person(2)], 2: [person(3), person(4, { id: undefined })] };
const metaOf = (page) => ({ current_page: page, last_page: 2, from: 1, to: 2, total: 4 });

let wrapper;
afterEach(() => {
  wrapper?.unmount();
  wrapper = null;
  vi.useRealTimers();
  removeFakeHost();
  document.body.innerHTML = "";
});

// The section against a fake host whose Call answers from `api` ("METHOD /path" → fn(body,
// query) returning {data, meta} or data).
async function mountSection(api = {}) {
  const table = {
    "GET /api/org/contacts": (body, q) => ({
      data: PAGES[q.page] ?? [],
      meta: metaOf(Number(q.page)),
    }),
    "GET /api/org/contacts/tags": () => ({ data: ["vip", "grosir"] }),
    ...api,
  };
  const host = installFakeHost({
    Call: async (method, path, query, body) => {
      const fn = table[`${method} ${path}`];
      if (!fn) throw `tidak ada di tes: ${method} ${path}`;
      const out = await fn(body ? JSON.parse(body) : null, query);
      return out && "data" in out ? out : { data: out ?? null, meta: null };
    },
    SaveFrom: () => true,
  });
  const core = await import("../../core.js");
  core.setOrgs([ORG, OTHER], 1);
  const { default: ContactsSection } = await import("../ContactsSection.vue");
  const { default: ConfirmHost } = await import("../../components/ConfirmHost.vue");
  wrapper = mount(
    {
      components: { ContactsSection, ConfirmHost },
      template: "<ContactsSection :user='{id:1}'/><ConfirmHost/>",
    },
    { attachTo: document.body },
  );
  await flushPromises();
  const listCalls = () =>
    host.calls
      .filter((c) => c.method === "Call" && c.args[1] === "/api/org/contacts")
      .map((c) => c.args[2]);
  return { host, core, listCalls };
}

const names = () => wrapper.findAll("tbody strong").map((s) => s.text());
const tick = (label) => wrapper.get(`input[aria-label="${label}"]`);

describe("ContactsSection list", () => {
  it("typing reloads once, 350 ms after the last key, on page 1; a late answer is dropped", async () => {
    const { listCalls } = await mountSection();
    expect(names()).toEqual(["Orang 1", "Orang 2"]);
    await wrapper.findAll(".pager button").at(1).trigger("click");
    await flushPromises();
    expect(names()).toEqual(["Orang 3", "Orang 4"]);

    vi.useFakeTimers();
    const search = wrapper.get('input[type="search"]');
    for (const text of ["s", "sr", "sri"]) {
      await search.setValue(text);
      vi.advanceTimersByTime(200);
    }
    expect(listCalls()).toHaveLength(2);
    vi.advanceTimersByTime(150);
    await flushPromises();
    expect(listCalls().at(-1)).toEqual({ page: "1", per_page: "10", search: "sri" });
    expect(listCalls()).toHaveLength(3);
  });

  it("drops a page that answers after the organisation changed", async () => {
    let release;
    const { core, listCalls } = await mountSection({
      "GET /api/org/contacts": (b, q) =>
        q.page === "2"
          ? new Promise((r) => (release = () => r({ data: PAGES[2], meta: metaOf(2) })))
          : { data: [person(9)], meta: metaOf(1) },
    });
    await wrapper.findAll(".pager button").at(1).trigger("click");
    core.setOrgs(core.orgStore.list, 2);
    await flushPromises();
    release();
    await flushPromises();
    expect(listCalls().map((q) => q.page)).toEqual(["1", "2", "1"]);
    expect(names()).toEqual(["Orang 9"]);
  });

  it("drops the tags that answer after the organisation changed", async () => {
    let release = null;
    const { core } = await mountSection({
      "GET /api/org/contacts/tags": () =>
        release
          ? { data: ["klinik"] }
          : new Promise((r) => (release = () => r({ data: ["toko-lama"] }))),
    });
    core.setOrgs(core.orgStore.list, 2);
    await flushPromises();
    release();
    await flushPromises();
    const options = wrapper.findAll('select[aria-label="Tag"] option').map((o) => o.text());
    expect(options).toEqual(["Semua tag", "klinik"]);
  });

  it("switching organisation with a filter set clears it and loads once", async () => {
    const { core, listCalls } = await mountSection();
    vi.useFakeTimers();
    await wrapper.get('input[type="search"]').setValue("budi");
    core.setOrgs(core.orgStore.list, 2);
    await flushPromises();
    vi.advanceTimersByTime(1000);
    await flushPromises();
    expect(listCalls()).toEqual([
      { page: "1", per_page: "10" },
      { page: "1", per_page: "10" },
    ]);
    expect(wrapper.get('input[type="search"]').element.value).toBe("");
  });

  it("a picture that fails to load gives way to initials and is not tried again", async () => {
    await mountSection({
      "GET /api/org/contacts": (b, q) => ({
        data: q.page === "1" ? [person(5, { avatar: "/api/media/foto.jpg" })] : PAGES[2],
        meta: metaOf(Number(q.page)),
      }),
    });
    const pager = (n) => wrapper.findAll(".pager button").at(n);
    await wrapper.get("tbody img").trigger("error");
    expect(wrapper.find("tbody img").exists()).toBe(false);
    expect(wrapper.get("tbody .avatar").text()).toBe("O5");
    await pager(1).trigger("click");
    await flushPromises();
    await pager(0).trigger("click");
    await flushPromises();
    expect(names()).toEqual(["Orang 5"]);
    expect(wrapper.find("tbody img").exists()).toBe(false);
  });

  it("a failed load shows an error state, not the empty text", async () => {
    await mountSection({
      "GET /api/org/contacts": () => {
        throw "server sibuk";
      },
    });
    expect(wrapper.text()).toContain("Gagal memuat kontak.");
    expect(wrapper.text()).not.toContain("Tidak ada kontak yang cocok.");
  });
});

describe("ContactsSection selection", () => {
  it("keeps picks across pages; the header box reflects the page; groups post the picks", async () => {
    let posted;
    const { core } = await mountSection({
      "POST /api/org/contacts/groups": (body) => (posted = body) && null,
    });
    await tick("Pilih semua di halaman ini").setValue(true);
    await wrapper.findAll(".pager button").at(1).trigger("click");
    await flushPromises();
    expect(tick("Pilih semua di halaman ini").element.checked).toBe(false);
    await tick("Pilih Orang 3").setValue(true);
    expect(wrapper.text()).toContain("3 dipilih");
    await tick("Pilih Orang 3").setValue(false);
    await tick("Pilih Orang 3").setValue(true);
    await tick("Pilih Orang 4").setValue(true);
    expect(tick("Pilih semua di halaman ini").element.checked).toBe(true);

    const group = wrapper.get('input[aria-label="Grup"]');
    const add = wrapper.findAll("button").find((b) => b.text() === "Tambah ke grup");
    await group.setValue("   ");
    expect(add.attributes("disabled")).toBeDefined();
    await group.setValue(" Desa X ");
    await add.trigger("click");
    await flushPromises();
    expect(posted).toEqual({
      phones: ["628120000001", "628120000002", "628120000003", "628120000004"],
      add: "Desa X",
    });
    expect(wrapper.text()).not.toContain("dipilih");
    expect(core.toastList.map((t) => t.text)).toContain("Ditambahkan ke grup");
  });

  it("a broadcast copies the numbers and hands the pick to the campaigns screen", async () => {
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    const { core } = await mountSection();
    await tick("Pilih Orang 1").setValue(true);
    await tick("Pilih Orang 2").setValue(true);
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Broadcast ke yang dipilih")
      .trigger("click");
    await flushPromises();
    expect(writeText).toHaveBeenCalledWith("628120000001\n628120000002");
    // The form opens filled in: the toast says so instead of asking for a paste.
    expect(core.toastList.map((t) => t.text)).toEqual([
      "Form broadcast dibuka berisi 2 nomor yang dipilih. Nomornya juga disalin.",
    ]);
    const { handoffStore } = await import("../../stores/handoff.js");
    expect(handoffStore.broadcast).toMatchObject({
      device_jid: "",
      recipients: [
        { phone: "628120000001", name: "Orang 1" },
        { phone: "628120000002", name: "Orang 2" },
      ],
      source: "contacts",
    });
    expect(core.navStore.section).toBe("campaigns");
  });
});

describe("ContactsSection actions", () => {
  it.each([
    [{ synced: 2 }, "ok", "Kontak dari 2 perangkat disinkronkan dari HP.", 2],
    [
      { cooldown: true, retry_after: 61 },
      "ok",
      "Baru saja disinkronkan. Coba lagi sekitar 2 menit lagi.",
      1,
    ],
    [{ failed: true }, "error", "Sinkronisasi gagal. Coba lagi sebentar lagi.", 1],
    [{ synced: 0 }, "error", "Tidak ada perangkat yang terhubung untuk disinkronkan.", 1],
  ])("sync answer %j is a %s toast", async (answer, kind, text, loads) => {
    const { core, listCalls } = await mountSection({ "POST /api/wa/contacts/sync": () => answer });
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Sinkronkan dari HP")
      .trigger("click");
    await flushPromises();
    expect(core.toastList.map((t) => [t.kind, t.text])).toEqual([[kind, text]]);
    expect(listCalls()).toHaveLength(loads);
  });

  it("an unsaved contact is saved with its phone locked, tags cleaned, custom kept", async () => {
    let saved;
    await mountSection({ "PUT /api/org/contacts": (body) => (saved = body) && null });
    await wrapper.findAll(".pager button").at(1).trigger("click");
    await flushPromises();
    const row = wrapper.findAll("tbody tr").at(1);
    expect(row.text()).toContain("Belum disimpan");
    expect(row.text()).not.toContain("Hapus");
    await row
      .findAll("button")
      .find((b) => b.text() === "Ubah")
      .trigger("click");
    const dialog = wrapper.get('[role="dialog"]');
    expect(dialog.get("h2").text()).toBe("Simpan kontak");
    expect(dialog.get('input[type="tel"]').attributes("readonly")).toBeDefined();
    await dialog.findAll("input").at(4).setValue(" vip ,, grosir , ");
    await dialog.get("form").trigger("submit");
    await flushPromises();
    expect(saved).toMatchObject({
      phone: "628120000004",
      tags: ["vip", "grosir"],
      custom: { kota: "Solo" },
    });
    expect(wrapper.find('[role="dialog"]').exists()).toBe(false);
  });

  it("closing the form with typed input asks first", async () => {
    await mountSection();
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "+ Tambah Kontak")
      .trigger("click");
    const dialog = () => wrapper.findAll('[role="dialog"]');
    expect(dialog().at(0).get("h2").text()).toBe("Tambah kontak");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    await flushPromises();
    expect(dialog()).toHaveLength(0);

    await wrapper
      .findAll("button")
      .find((b) => b.text() === "+ Tambah Kontak")
      .trigger("click");
    await dialog().at(0).get('input[type="tel"]').setValue("0812");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    await flushPromises();
    expect(dialog()).toHaveLength(2);
    expect(wrapper.text()).toContain("Buang perubahan?");
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "Batal" && b.element.closest(".dialog") !== dialog().at(0).element)
      .trigger("click");
    await flushPromises();
    expect(dialog()).toHaveLength(1);
    expect(dialog().at(0).get('input[type="tel"]').element.value).toBe("0812");
  });
});

describe("ContactForm fields", () => {
  // The dialog's field under the label `name`.
  const field = (name) =>
    wrapper
      .findAll('[role="dialog"] label')
      .find((l) => l.find(".lab").text().replace("*", "") === name)
      .find("input, textarea");
  const errorOf = (input) => {
    const ids = input.attributes("aria-describedby") ?? "";
    return ids
      .split(" ")
      .map((id) => document.getElementById(id)?.textContent.trim() ?? "")
      .filter(Boolean)
      .join(" ");
  };
  async function openNew(api = {}) {
    const puts = [];
    const started = await mountSection({
      "PUT /api/org/contacts": (body) => puts.push(body) && null,
      ...api,
    });
    await wrapper
      .findAll("button")
      .find((b) => b.text() === "+ Tambah Kontak")
      .trigger("click");
    return { ...started, puts };
  }
  const submit = async () => {
    await wrapper.get("#contact-form").trigger("submit");
    await flushPromises();
  };

  it("every text field holds at most what the service takes", async () => {
    await openNew();
    expect(
      ["Nama", "Email", "Perusahaan", "Catatan"].map((n) => field(n).attributes("maxlength")),
    ).toEqual(["150", "150", "150", "5000"]);
  });

  it.each([
    ["0812 3456 7890", "6281234567890"],
    ["0812-3456-7890", "6281234567890"],
    ["+62 812 3456 7890", "6281234567890"],
    ["(0274) 512.345", "62274512345"],
    ["6281234567890", "6281234567890"],
  ])("the number %j is sent as the digits %s", async (typed, sent) => {
    const { puts } = await openNew();
    await field("Nomor HP").setValue(typed);
    await submit();
    expect(puts.map((p) => p.phone)).toEqual([sent]);
  });

  it.each([
    ["a short number", "Nomor HP", "0812 34", "Nomor HP harus 8–15 digit angka.", "081234567890"],
    [
      "a number with letters",
      "Nomor HP",
      "0812 abc 7890",
      "Nomor HP hanya boleh berisi angka, spasi, +, -, titik, dan kurung.",
      "0812 3456 7890",
    ],
    ["a name of 458 characters", "Nama", "N".repeat(458), "Nama maksimal 150 karakter.", "Siti"],
    ["an address without a domain", "Email", "bukan-email", "Format email tidak valid.", "a@b.id"],
    ["a company of 151", "Perusahaan", "P".repeat(151), "Perusahaan maksimal 150 karakter.", "CV"],
  ])("%s is refused at the field, nothing is sent", async (_, name, value, message, mended) => {
    const { puts, core } = await openNew();
    if (name !== "Nomor HP") await field("Nomor HP").setValue("081234567890");
    await field(name).setValue(value);
    await submit();
    expect(puts).toEqual([]);
    expect(core.toastList).toEqual([]);
    const input = field(name);
    expect(input.attributes("aria-invalid")).toBe("true");
    expect(errorOf(input)).toBe(message);
    expect(document.activeElement).toBe(input.element);
    // Mending the field clears its error, and the form saves.
    await input.setValue(mended);
    expect(input.attributes("aria-invalid")).toBeUndefined();
    await submit();
    expect(puts).toHaveLength(1);
  });

  it("leaving the number field shows the digits that will be saved", async () => {
    await openNew();
    await field("Nomor HP").setValue("0812 3456 7890");
    await field("Nomor HP").trigger("blur");
    expect(field("Nomor HP").element.value).toBe("6281234567890");
    await field("Nomor HP").setValue("0812 34");
    await field("Nomor HP").trigger("blur");
    expect(field("Nomor HP").element.value).toBe("0812 34");
    expect(errorOf(field("Nomor HP"))).toBe("Nomor HP harus 8–15 digit angka.");
  });

  it("a chat name longer than the service takes is flagged before saving the contact", async () => {
    const { puts } = await openNew({
      "GET /api/org/contacts": () => ({
        data: [person(7, { id: undefined, name: "Hartini ".repeat(25) })],
        meta: metaOf(1),
      }),
    });
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    await flushPromises();
    await wrapper
      .findAll("tbody button")
      .find((b) => b.text() === "Ubah")
      .trigger("click");
    await submit();
    expect(puts).toEqual([]);
    expect(errorOf(field("Nama"))).toBe("Nama maksimal 150 karakter.");
  });
});
