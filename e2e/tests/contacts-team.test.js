// Contacts, team chat and notifications in Chromium against the real host and the simulator:
// a contact found, edited, grouped and exported; the phone-book sync and its cooldown; two
// colleagues talking in the team chat with the badge rising for the one on another screen;
// a notification that leads into its chat. Each screen is photographed in both themes.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { PEOPLE, inboxView, useInboxSuite } from "../support/inbox.js";
import { shell } from "../support/screens.js";
import { BATIK, KLINIK, asUser, postLongThread } from "../support/service-calls.js";

function toastWith(page, text) {
  return page.locator(".toast", { hasText: text });
}

async function goTo(page, label) {
  const name = new RegExp(`^${label}(, ada yang baru)?$`);
  await shell(page).rail.getByRole("button", { name }).click();
}

// The service's export as the signed-in owner would download it.
async function exportFromService(sim, query) {
  const res = await asUser(
    sim,
    PEOPLE.owner.email,
    "GET",
    `/api/org/contacts/export?${new URLSearchParams(query)}`,
  );
  return (await res.text()).replace(/^\uFEFF/, "").split("\r\n");
}

async function photograph(page, name) {
  for (const scheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme: scheme, reducedMotion: "reduce" });
    await page.screenshot({ path: artifactPath(`contacts-team ${name} ${scheme}`) });
  }
  await page.emulateMedia({ colorScheme: "light" });
}

describe("contacts, team chat and notifications", () => {
  const suite = useInboxSuite("contacts-team");

  test("a contact is found, edited, grouped, synced, exported and opened as a chat", async () => {
    const page = suite.page;
    await goTo(page, "Kontak");
    const screen = page.getByRole("region", { name: "Kontak" });
    await screen.getByRole("heading", { name: "Kontak" }).waitFor();
    const rows = screen.locator("tbody tr");
    await rows.nth(9).waitFor();
    await photograph(page, "contacts");

    // Search, then edit the one contact found.
    await screen.getByRole("searchbox", { name: "Cari kontak" }).fill("081938811985");
    await waitForRows(rows, 1);
    const joko = rows.first();
    assert.match(await joko.innerText(), /Joko Susilo/);
    await joko.getByRole("button", { name: "Ubah" }).click();
    const form = page.getByRole("dialog", { name: "Ubah kontak" });
    assert.equal(await form.getByRole("textbox", { name: "Nomor HP" }).isEditable(), false);
    await form.getByRole("textbox", { name: "Perusahaan" }).fill("=CV Sumber Rejeki");
    await form.getByRole("textbox", { name: "Tag" }).fill("grosir, , solo,");
    await form.getByRole("button", { name: "Simpan" }).click();
    await form.waitFor({ state: "detached" });
    await toastWith(page, "Kontak disimpan").waitFor();
    await joko.getByText("=CV Sumber Rejeki").waitFor();
    assert.deepEqual(await joko.locator(".badge.blue").allInnerTexts(), ["grosir", "solo"]);

    // The export holds the edit with the formula defused.
    const lines = await exportFromService(suite.sim, { search: "081938811985" });
    assert.equal(lines[0], "Nama,Nomor,Email,Perusahaan,Tag,Catatan,Jumlah pesan");
    assert.match(lines[1], /^Joko Susilo,6281938811985,[^,]*,'=CV Sumber Rejeki,"grosir, solo",/);
    // Browser mode has no save dialog: the host says so, and nothing pretends to have saved.
    await screen.getByRole("button", { name: "Ekspor CSV" }).click();
    await toastWith(page, "dialog file belum tersedia").waitFor();

    // Two contacts across a reset filter go into a group.
    await screen.getByRole("button", { name: "✕ Atur Ulang" }).click();
    await waitForRows(rows, 10);
    await rows.nth(0).getByRole("checkbox").check();
    await rows.nth(1).getByRole("checkbox").check();
    const bar = screen.getByRole("region", { name: "Kontak dipilih" });
    await bar.getByText("2 dipilih").waitFor();
    await bar.getByRole("combobox", { name: "Grup" }).fill("Desa Sukamaju");
    await bar.getByRole("button", { name: "Tambah ke grup" }).click();
    await toastWith(page, "Ditambahkan ke grup").waitFor();
    await bar.waitFor({ state: "detached" });
    await screen.getByRole("combobox", { name: "Tag" }).selectOption("Desa Sukamaju");
    await waitForRows(rows, 2);

    // The sync, and again at once: the cooldown.
    const sync = screen.getByRole("button", { name: "Sinkronkan dari HP" });
    await sync.click();
    await toastWith(page, "Kontak dari 1 perangkat disinkronkan dari HP.").waitFor();
    await sync.click();
    await toastWith(page, "Baru saja disinkronkan. Coba lagi sekitar 5 menit lagi.").waitFor();

    // Into the inbox with the first grouped contact.
    const name = (await rows.first().locator("strong").innerText()).trim();
    await rows.first().getByRole("button", { name: "Buka chat" }).click();
    await inboxView(page).paneFor(name).waitFor();
  });

  test("a 150-character name is cut short in the table; the row's actions stay in the window", async () => {
    const page = suite.page;
    await page.setViewportSize({ width: 1280, height: 860 });
    const name =
      `Toko Grosir Batik dan Kain Tenun ${"Sumber".repeat(10)}Rejeki Makmur Sentosa Jaya Abadi Selamanya`.padEnd(
        150,
        "X",
      );
    assert.equal(name.length, 150);
    await asUser(suite.sim, PEOPLE.owner.email, "PUT", "/api/org/contacts", {
      phone: "6281277700150",
      name,
      email: `${"pelanggan.setia.".repeat(6)}toko@contoh.co.id`,
      company: "Perusahaan ".repeat(13).trim(),
      tags: ["grosir-batik-tulis-dan-cap-seluruh-nusantara-tanpa-batas"],
    });
    await goTo(page, "Kontak");
    const screen = page.getByRole("region", { name: "Kontak" });
    await screen.getByRole("searchbox", { name: "Cari kontak" }).fill("6281277700150");
    const rows = screen.locator("tbody tr");
    await waitForRows(rows, 1);
    const row = rows.first();
    const viewport = page.viewportSize();
    for (const action of ["Buka chat", "Ubah", "Hapus"]) {
      const button = await row.getByRole("button", { name: action }).boundingBox();
      assert.ok(
        button.x >= 0 && button.x + button.width <= viewport.width,
        `"${action}" at x=${button.x}..${button.x + button.width} in a ${viewport.width}px window`,
      );
    }
    // The table does not run past its frame.
    const wrap = await screen
      .locator(".table-wrap")
      .evaluate((el) => [el.scrollWidth, el.clientWidth]);
    assert.ok(wrap[0] <= wrap[1], `the table is ${wrap[0]}px in a ${wrap[1]}px frame`);
    // The whole name stays within reach: on hover (title) and for readers (the text itself).
    const shown = row.locator("[title]", { hasText: name.slice(0, 20) }).first();
    assert.equal(await shown.getAttribute("title"), name);
    assert.equal((await shown.textContent()).trim(), name);
    const box = await shown.boundingBox();
    assert.ok(box.width < 600, `the name takes ${box.width}px`);

    await page.screenshot({ path: artifactPath("contacts-team contacts long name") });
    await row.getByRole("button", { name: "Hapus" }).click();
    await page
      .getByRole("dialog", { name: "Hapus kontak" })
      .getByRole("button", { name: "Hapus" })
      .click();
    await screen.getByText("Tidak ada kontak yang cocok.").waitFor();
    await page.setViewportSize({ width: 1400, height: 900 });
  });

  test("a contact form open while the organisation changes asks first and saves nowhere else", async () => {
    const page = suite.page;
    const view = shell(page);
    await goTo(page, "Kontak");
    const screen = page.getByRole("region", { name: "Kontak" });
    await screen.getByRole("searchbox", { name: "Cari kontak" }).fill("081938811985");
    const rows = screen.locator("tbody tr");
    await waitForRows(rows, 1);
    await rows.first().getByRole("button", { name: "Ubah" }).click();
    const form = page.getByRole("dialog", { name: "Ubah kontak" });
    await form.getByRole("textbox", { name: "Perusahaan" }).fill("CV Salah Alamat");

    // The picker asks; "Batal" keeps the organisation and the typed input. The picker lies
    // behind the dialog, inert (out of reach of pointer and keys): the test changes it anyway,
    // as any other way of changing the organisation would.
    const question = page.getByRole("dialog", { name: "Buang perubahan?" });
    await view.orgPicker.selectOption({ label: "Klinik Sehat Sentosa" }, { force: true });
    await question.getByRole("button", { name: "Batal" }).click();
    await question.waitFor({ state: "detached" });
    assert.equal(await view.orgPicker.locator("option:checked").innerText(), "Toko Batik Sekar");
    assert.equal(
      await form.getByRole("textbox", { name: "Perusahaan" }).inputValue(),
      "CV Salah Alamat",
    );

    // "Buang" lets the organisation change, and the form goes with it.
    await view.orgPicker.selectOption({ label: "Klinik Sehat Sentosa" }, { force: true });
    await question.getByRole("button", { name: "Buang" }).click();
    await form.waitFor({ state: "detached" });
    assert.equal(
      await view.orgPicker.locator("option:checked").innerText(),
      "Klinik Sehat Sentosa",
    );

    // Nothing reached the service in either organisation.
    const found = async (org) => {
      const res = await asUser(
        suite.sim,
        PEOPLE.owner.email,
        "GET",
        "/api/org/contacts?search=CV%20Salah%20Alamat",
        undefined,
        org,
      );
      return (await res.json()).payload.data.length;
    };
    assert.equal(await found(BATIK), 0);
    assert.equal(await found(KLINIK), 0);

    // The host remembers the choice for the next sign-in: back to the shop.
    await view.orgPicker.selectOption({ label: "Toko Batik Sekar" });
    await page.getByRole("region", { name: "Kontak" }).getByText("Joko Susilo").waitFor();
  });

  test("two colleagues talk in the team chat; the badge rises for the one elsewhere", async () => {
    const rina = suite.page;
    const yoga = (await suite.second(PEOPLE.cs)).page;
    const rail = (page) => shell(page).rail;

    await goTo(rina, "Chat Tim");
    const team = rina.getByRole("region", { name: "Chat Tim" });
    await team.getByRole("button", { name: /Yoga Pratama/ }).click();
    const thread = team.getByRole("region", { name: "Yoga Pratama" });
    await thread.getByText("Yoga, untuk grosir kasih diskon 10% saja ya.").waitFor();
    await photograph(rina, "team");

    // Yoga reads what the team wrote, then goes back to the inbox; his rail marks the team
    // chat once Rina writes.
    await goTo(yoga, "Chat Tim");
    const yogaTeam = yoga.getByRole("region", { name: "Chat Tim" });
    const fromRina = yogaTeam.getByRole("button", { name: /Rina Kusumawati/ });
    await yogaTeam.getByRole("button", { name: /Semua anggota/ }).click();
    await yogaTeam.getByRole("region", { name: "Semua anggota" }).waitFor();
    await rail(yoga).getByRole("button", { name: "Chat Tim", exact: true }).waitFor();
    await goTo(yoga, "Chat");
    await rail(yoga).getByRole("button", { name: "Chat Tim", exact: true }).waitFor();

    const input = thread.getByRole("textbox", { name: "Pesan tim" });
    await input.fill("Yoga, tolong cek stok batik parang ya");
    await input.press("Enter");
    await thread.getByText("Yoga, tolong cek stok batik parang ya").waitFor();
    assert.equal(await input.inputValue(), "");
    await rail(yoga).getByRole("button", { name: "Chat Tim, ada yang baru" }).waitFor();

    await goTo(yoga, "Chat Tim");
    assert.match(await fromRina.innerText(), /\b1\b/);
    await fromRina.click();
    const yogaThread = yogaTeam.getByRole("region", { name: "Rina Kusumawati" });
    await yogaThread.getByText("Yoga, tolong cek stok batik parang ya").waitFor();
    await yogaThread.getByRole("textbox", { name: "Pesan tim" }).fill("Siap bu, stok parang 12");
    await yogaThread.getByRole("button", { name: "Kirim" }).click();

    // Rina sees the answer live in the open thread.
    await thread.getByText("Siap bu, stok parang 12").waitFor();
  });

  test("a long team thread opens at its newest message, scrolls, and keeps the reply box in view", async () => {
    const page = suite.page;
    await page.setViewportSize({ width: 1280, height: 860 });
    await postLongThread(suite.sim, PEOPLE.cs.email, 50);
    await goTo(page, "Chat Tim");
    const team = page.getByRole("region", { name: "Chat Tim" });
    await team.getByRole("button", { name: /Semua anggota/ }).click();
    const thread = team.getByRole("region", { name: "Semua anggota" });
    const pane = thread.locator(".pane");
    const input = thread.getByRole("textbox", { name: "Pesan tim" });
    await thread.getByText("Pesan panjang 50", { exact: true }).waitFor();

    // Opened at the bottom: the newest message and the reply box inside the window.
    await page.waitForFunction(
      (el) =>
        el.scrollHeight > el.clientHeight && el.scrollTop + el.clientHeight >= el.scrollHeight - 2,
      await pane.elementHandle(),
    );
    const inWindow = async (locator) => {
      const box = await locator.boundingBox();
      return box !== null && box.y >= 0 && box.y + box.height <= 860;
    };
    assert.ok(await inWindow(thread.getByText("Pesan panjang 50", { exact: true })));
    assert.ok(await inWindow(input), "the reply box is in the window");
    assert.equal(await inWindow(thread.getByText("Pesan panjang 1", { exact: true })), false);
    await page.screenshot({ path: artifactPath("contacts-team team long thread") });

    // The wheel scrolls the pane back; the reply box stays where it is.
    const before = await pane.evaluate((el) => el.scrollTop);
    await pane.hover();
    await page.mouse.wheel(0, -600);
    await page.waitForFunction(
      ([el, top]) => el.scrollTop < top,
      [await pane.elementHandle(), before],
    );
    assert.ok(await inWindow(input), "the reply box is still in the window");
    await input.fill("Sudah saya baca semua");
    await input.press("Enter");
    await thread.getByText("Sudah saya baca semua").waitFor();
    await page.waitForFunction(
      (el) => el.scrollTop + el.clientHeight >= el.scrollHeight - 2,
      await pane.elementHandle(),
    );
  });

  test("a live notification raises the bell and leads into its chat", async () => {
    const page = suite.page;
    const bell = (count) => page.getByRole("button", { name: `Notifikasi, ${count} baru` });
    await bell(3).waitFor();
    await suite.sim.control("POST", "notifications", {
      email: PEOPLE.owner.email,
      i18n: "chat.sla-breached",
      params: { room: "Joko Susilo", minutes: 45 },
      url: "/dashboard/chats?device=6281234567890%40s.whatsapp.net&chat=6281938811985%40s.whatsapp.net&phone=6281938811985",
    });
    await bell(4).click();
    const screen = page.getByRole("region", { name: "Notifikasi" });
    const entry = screen.getByRole("button", {
      name: "Belum dibaca: Pelanggan menunggu",
    });
    await entry.first().waitFor();
    assert.match(
      await entry.first().innerText(),
      /Chat dengan Joko Susilo sudah menunggu balasan 45 menit\./,
    );
    await photograph(page, "notifications");

    await entry.first().click();
    await inboxView(page).paneFor("Joko Susilo").waitFor();
    await bell(3).waitFor();
  });
});

async function waitForRows(rows, count) {
  await rows.nth(count - 1).waitFor();
  await rows.nth(count).waitFor({ state: "detached" });
}
