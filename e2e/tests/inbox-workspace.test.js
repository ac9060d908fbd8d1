// The controls around the chat list, in Chromium against the real host and the simulator:
// search with message hits, a new chat by typed number, the contact panel, the account menu,
// the keyboard shortcuts with zoom, and the right-click menu of a row.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import {
  customerWrites,
  focusedRowContact,
  inboxView,
  newPhone,
  openChat,
  rowContacts,
  rowUnread,
  useInboxSuite,
} from "../support/inbox.js";
import { waitFor } from "../support/poll.js";
import { shell } from "../support/screens.js";

describe("inbox: around the list", () => {
  const suite = useInboxSuite("inbox workspace");

  test("a message found by the search opens its chat at that message", async () => {
    const phone = newPhone();
    await customerWrites(suite.sim, {
      phone,
      name: "Fajar Nugroho",
      text: "Resi JX4471 belum jalan",
    });
    // Enough later messages that the hit is no longer on the chat's newest page.
    for (let n = 1; n <= 55; n += 1) {
      await customerWrites(suite.sim, { phone, text: `Pesan lanjutan ${n}` });
    }
    const { view } = suite;
    await view.row("Fajar Nugroho").waitFor();

    await view.search.fill("jx4471");
    const hits = view.side.getByRole("region", { name: "Pesan" });
    const hit = hits.getByRole("button").filter({ hasText: "Resi JX4471 belum jalan" });
    assert.match(await hit.innerText(), /^Fajar Nugroho/);
    // No chat's name, number or last message holds the text.
    assert.equal(await view.rows.count(), 0);
    await view.side.getByText("Tidak ada yang cocok.").waitFor();

    await hit.click();
    await view.paneFor("Fajar Nugroho").waitFor();
    const found = view.bubble("Resi JX4471 belum jalan");
    await found.locator(".bubble.highlighted").waitFor();
    assert.equal(await view.bubble("Pesan lanjutan 55").count(), 0, "opened around the hit");
    await view.pane.getByRole("button", { name: /Ke pesan terbaru/ }).click();
    await view.bubble("Pesan lanjutan 55").waitFor();
  });

  test("a new chat starts from a typed number; a known number opens its chat", async () => {
    const { page, view } = suite;
    const known = newPhone();
    await customerWrites(suite.sim, { phone: known, name: "Wati Susanti", text: "Halo" });
    await view.row("Wati Susanti").waitFor();

    await view.side.getByRole("button", { name: "Chat baru" }).click();
    const dialog = page.getByRole("dialog", { name: "Chat baru" });
    const query = dialog.getByRole("combobox", { name: "Cari kontak atau nomor" });
    await query.fill("0813 1111 2222");
    const typed = dialog.getByRole("option").first();
    await typed.getByText("Chat ke +6281311112222").waitFor();
    assert.match(await typed.innerText(), /Nomor yang diketik/);
    await query.press("Enter");
    await dialog.waitFor({ state: "detached" });

    await view.paneFor("+6281311112222").waitFor();
    await view.thread.getByText("Belum ada pesan. Tulis pesan pertama di bawah.").waitFor();
    // Nothing can be scheduled before the service knows the chat.
    assert.equal(await view.pane.getByRole("button", { name: "Jadwalkan pesan" }).count(), 0);
    await view.input.fill("Selamat siang, ini dari Toko Batik Sekar");
    await view.input.press("Enter");
    await waitFor(
      async () => /Kamu: Selamat siang/.test(await view.row("+6281311112222").innerText()),
      {
        what: "the new chat in the list",
      },
    );

    await page.keyboard.press("Control+n");
    await query.fill(`0${known.slice(2)}`);
    await dialog.getByRole("option").first().getByText(`Chat ke +${known}`).waitFor();
    await query.press("Enter");
    await view.paneFor("Wati Susanti").waitFor();
    await view.bubble("Halo").waitFor();
  });

  test("the contact panel saves the customer's record", async () => {
    const { page, view } = suite;
    await customerWrites(suite.sim, { phone: newPhone(), name: "Ratna Sari", text: "Mau order" });
    await customerWrites(suite.sim, { phone: newPhone(), name: "Bambang Irawan", text: "Halo" });
    await openChat(page, "Ratna Sari");

    await page.keyboard.press("Control+i");
    const panel = page.getByRole("complementary", { name: "Kontak" });
    const save = panel.getByRole("button", { name: "Simpan" });
    await save.waitFor();
    assert.equal(await save.isDisabled(), true, "nothing changed yet");
    await panel.getByLabel("Perusahaan").fill("Toko Ratna");
    await panel.getByLabel("Tag").fill(" grosir , ,reseller ");
    await panel.getByLabel("Catatan").fill("Kirim tiap Senin\n");
    await save.click();
    await panel.getByRole("button", { name: "Tersimpan ✓" }).waitFor();
    assert.equal(await panel.getByRole("button").last().isDisabled(), true);

    const [put] = await suite.sim.control("GET", "requests/log?path=/api/org/contacts");
    const sent = JSON.parse(put.body);
    assert.deepEqual(
      { company: sent.company, tags: sent.tags, notes: sent.notes, custom: sent.custom },
      {
        company: "Toko Ratna",
        tags: ["grosir", "reseller"],
        notes: "Kirim tiap Senin\n",
        custom: {},
      },
    );

    // Another chat, then back: the panel reads the record from the service again.
    await openChat(page, "Bambang Irawan");
    await openChat(page, "Ratna Sari");
    await view.pane.getByRole("button", { name: "Kontak (Ctrl+I)" }).waitFor();
    await panel.getByLabel("Tag").waitFor();
    assert.equal(await panel.getByLabel("Perusahaan").inputValue(), "Toko Ratna");
    assert.equal(await panel.getByLabel("Tag").inputValue(), "grosir, reseller");
    await panel.getByRole("button", { name: "Tutup kontak" }).click();
    await panel.waitFor({ state: "detached" });
  });

  test("the account menu keeps the notification choices and starts with the system", async () => {
    const { page } = suite;
    const view = shell(page);
    await view.account.click();
    const menu = page.getByRole("region", { name: "Menu akun" });
    const notify = menu.getByRole("checkbox", { name: "Tampilkan notifikasi" });
    const sound = menu.getByRole("checkbox", { name: "Bunyi saat pesan masuk" });
    const mine = menu.getByRole("radio", { name: "Chat saya & antrean saja" });
    assert.equal(await notify.isChecked(), true);

    await mine.check();
    await notify.uncheck();
    assert.equal(await mine.isDisabled(), true, "the scope waits for notifications");
    await sound.uncheck();
    assert.equal(await sound.isChecked(), false, "the sound is still the user's to choose");

    const autostart = menu.getByRole("checkbox", { name: "Jalankan saat komputer menyala" });
    const desktopFile = path.join(
      suite.agent.dirs.env.XDG_CONFIG_HOME,
      "autostart",
      "pelaso-chat.desktop",
    );
    // The box shows what the host answers, not the click.
    await autostart.click();
    await waitFor(() => autostart.isChecked(), { what: "the autostart switched on" });
    assert.equal(existsSync(desktopFile), true);

    // Everything survives a reload of the page.
    await page.reload();
    await inboxView(page).rows.first().waitFor();
    await view.account.click();
    assert.deepEqual(
      [await notify.isChecked(), await sound.isChecked(), await mine.isChecked()],
      [false, false, true],
    );
    await waitFor(() => autostart.isChecked(), { what: "the autostart state from the host" });
    await autostart.click();
    await waitFor(async () => !(await autostart.isChecked()), { what: "the autostart off" });
    assert.equal(existsSync(desktopFile), false);
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "hidden" });
  });

  test("keyboard: the shortcut list, stepping through chats and zoom", async () => {
    const { page, view } = suite;
    await page.keyboard.press("Control+/");
    const help = page.getByRole("dialog", { name: "Shortcut keyboard" });
    const rows = await help.getByRole("row").allInnerTexts();
    assert.equal(rows.length, 12);
    assert.match(rows.at(-1), /Ctrl\s*\+\s*\/\s+Tampilkan daftar ini/);
    await page.keyboard.press("Escape");
    await help.waitFor({ state: "detached" });

    const names = await rowContacts(view.rows);
    const openName = () => view.title.innerText();
    await page.keyboard.press("Alt+ArrowDown");
    await waitFor(async () => (await openName()) === names[0], { what: "the first chat" });
    await page.keyboard.press("Alt+ArrowDown");
    await waitFor(async () => (await openName()) === names[1], { what: "the second chat" });
    await page.keyboard.press("Alt+ArrowUp");
    await waitFor(async () => (await openName()) === names[0], { what: "the first chat again" });
    await page.keyboard.press("Alt+ArrowUp");
    assert.equal(await openName(), names[0], "stays on the first");

    const zoom = () => page.evaluate(() => document.documentElement.style.zoom);
    for (const [key, expected] of [
      ["Control+=", "1.1"],
      ["Control+=", "1.25"],
      ["Control+0", "1"],
      ["Control+-", "0.9"],
      ["Control+-", "0.8"],
      ["Control+-", "0.8"],
    ]) {
      await page.keyboard.press(key);
      assert.equal(await zoom(), expected, key);
    }
    await page.reload();
    await view.rows.first().waitFor();
    assert.equal(await zoom(), "0.8", "the zoom is kept");
  });

  test("the list by keyboard: ↓ from the search enters it, arrows move without opening, Enter opens", async () => {
    const { page, view } = suite;
    await view.search.focus();
    await page.keyboard.press("ArrowDown");
    const focused = () => focusedRowContact(page);
    const names = await rowContacts(view.rows);
    assert.equal(await focused(), names[0]);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await waitFor(async () => (await focused()) === names[2], { what: "the third row focused" });
    assert.equal(await view.pane.count(), 0, "moving the focus opens no chat");
    await page.keyboard.press("End");
    await waitFor(
      async () => {
        const at = await page.evaluate(() => document.activeElement?.getAttribute("aria-posinset"));
        const size = await page.evaluate(() =>
          document.activeElement?.getAttribute("aria-setsize"),
        );
        return at !== null && at === size;
      },
      { what: "the last row focused" },
    );
    await page.keyboard.press("Home");
    await waitFor(async () => (await focused()) === names[0], { what: "the first row again" });
    await page.keyboard.press("Enter");
    await view.paneFor(names[0]).waitFor();
  });

  test("nothing of the list's controls or the top bar is cut, at 1400 px and at zoom 1.6", async () => {
    const { page, view } = suite;
    const inside = (inner, outer) =>
      inner.x >= outer.x - 0.5 &&
      inner.y >= outer.y - 0.5 &&
      inner.x + inner.width <= outer.x + outer.width + 0.5 &&
      inner.y + inner.height <= outer.y + outer.height + 0.5;
    // Each control is drawn whole inside its panel: none is scrolled or pushed out of sight.
    const check = async (zoom) => {
      const side = await view.side.boundingBox();
      const controls = [
        ...(await view.tabs.getByRole("tab").all()),
        view.side.getByRole("combobox", { name: "Filter label" }),
        view.side.getByRole("button", { name: /Terbaru dulu/ }),
        view.side.getByRole("button", { name: /Berbintang/ }),
        view.search,
      ];
      for (const control of controls) {
        const box = await control.boundingBox();
        assert.ok(
          box && inside(box, side),
          `${await control.innerText()} at ${zoom}: ${JSON.stringify(box)}`,
        );
      }
      const bar = await page.locator("header.topbar").boundingBox();
      for (const name of [/^Relay/, "Notifikasi"]) {
        const control = page.locator("header.topbar").getByRole("button", { name }).first();
        const box = await control.boundingBox();
        assert.ok(box && inside(box, bar), `${name} at ${zoom}: ${JSON.stringify(box)}`);
        assert.ok(box.x + box.width <= page.viewportSize().width, `${name} at ${zoom}`);
      }
    };
    await check("1");
    const zoom = () => page.evaluate(() => document.documentElement.style.zoom);
    while ((await zoom()) !== "1.6") await page.keyboard.press("Control+=");
    await check("1.6");
    await page.keyboard.press("Control+0");
  });

  test("toasts stand clear of an open chat's send button", async () => {
    const { page, view } = suite;
    await openChat(page, (await rowContacts(view.rows.first()))[0]);
    const send = await view.send.boundingBox();
    const toasts = await page.evaluate(() => {
      const box = document.querySelector(".toasts").getBoundingClientRect();
      return { bottom: box.bottom, right: box.right };
    });
    assert.ok(toasts.bottom <= send.y, `toasts end at ${toasts.bottom}, send starts at ${send.y}`);
  });

  test("the right-click menu pins, marks read and resolves a chat", async () => {
    const { page, view } = suite;
    await customerWrites(suite.sim, { phone: newPhone(), name: "Sri Rahayu", text: "Permisi" });
    const row = view.row("Sri Rahayu");
    await waitFor(async () => (await rowUnread(row)) === "1", { what: "the new chat" });
    const menu = page.getByRole("menu", { name: "Menu chat" });
    const choose = async (item) => {
      await row.click({ button: "right" });
      await menu.getByRole("menuitem", { name: item }).click();
      await menu.waitFor({ state: "detached" });
    };

    await choose("📌 Sematkan");
    await row.getByTitle("Disematkan").waitFor();
    const pinned = await rowContacts(view.rows.filter({ has: page.getByTitle("Disematkan") }));
    assert.ok(pinned.includes("Sri Rahayu"), JSON.stringify(pinned));
    await choose("Tandai dibaca");
    assert.equal(await rowUnread(row), "");
    await row.click({ button: "right" });
    assert.equal(await menu.getByRole("menuitem", { name: "Tandai dibaca" }).isDisabled(), true);
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "detached" });

    await choose("✓ Tandai selesai");
    await row.waitFor({ state: "detached" });
    await view.tabs.getByRole("tab", { name: "Selesai" }).click();
    await row.waitFor();
    await row.click({ button: "right" });
    assert.deepEqual(await menu.getByRole("menuitem").allInnerTexts(), [
      "Lepas sematan",
      "Buka lagi",
      "Tandai dibaca",
    ]);
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "detached" });

    // Opened at the window's bottom edge, the menu stays inside the window. The click waits
    // until the Semua tab's own rows are drawn there: until its page arrives the short Selesai
    // list stands in the same place, with nothing at the window's bottom.
    const all = view.tabs.getByRole("tab", { name: "Semua" });
    await all.click();
    const viewport = page.viewportSize();
    const at = await waitFor(
      async () => {
        if ((await all.getAttribute("aria-selected")) !== "true") return null;
        if (await view.side.getByText("Memuat…").count()) return null;
        const box = await view.list.boundingBox();
        const point = { x: box.x + box.width - 4, y: viewport.height - 3 };
        const onRow = await page.evaluate(
          ({ x, y }) => Boolean(document.elementFromPoint(x, y)?.closest('[role="option"]')),
          point,
        );
        return onRow && point;
      },
      { what: "a row of the Semua tab at the window's bottom edge" },
    );
    await page.mouse.click(at.x, at.y, { button: "right" });
    await menu.waitFor();
    const placed = await menu.boundingBox();
    assert.ok(placed.y > viewport.height - 200, `near the pointer: ${JSON.stringify(placed)}`);
    assert.ok(placed.y + placed.height <= viewport.height, JSON.stringify(placed));
    assert.ok(placed.x + placed.width <= viewport.width, JSON.stringify(placed));
  });
});
