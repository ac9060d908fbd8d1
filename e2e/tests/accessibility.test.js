// axe-core over every screen a signed-in owner meets, in the light and the dark theme: each
// section, the report charts' tables, the inbox with a chat open, the composer with its "/"
// and "@" lists open, the main dialogs, and the login screen after signing out. No screen may have a critical or serious
// violation, except those in ALLOWED with the reason they are still there.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { BLOCKING, describeViolations, runAxe } from "../support/axe.js";
import { inboxView, openChat, rowContacts, useInboxSuite } from "../support/inbox.js";
import { waitFor } from "../support/poll.js";
import { loginForm, shell, signOut } from "../support/screens.js";

// Violations not mended yet, each with the reason. An entry names the rule and the elements it
// covers (a CSS selector the failing element sits in), on every screen ("*") or one, in both
// themes or one. Nothing here may lie in the screens this file's owners mend themselves.
const ALLOWED = [];

/** The reasons of the allow-list entries covering a violation's element. */
async function allowedAs(page, { screen, theme, id, target }) {
  const entries = ALLOWED.filter(
    (a) =>
      (a.screen === "*" || a.screen === screen) && (!a.theme || a.theme === theme) && a.rule === id,
  );
  if (entries.length === 0) return [];
  const inside = await page.evaluate(
    ({ selector, within }) => {
      const el = document.querySelector(selector);
      return within.map((w) => Boolean(el?.closest(w)));
    },
    { selector: target, within: entries.map((a) => a.within) },
  );
  return entries.filter((_, i) => inside[i]).map((a) => a.reason);
}

const rail = (page) => shell(page).rail;

async function settled(page) {
  // A screen is judged once its first load is over: no spinner and no "Memuat…" line left.
  await waitFor(
    async () =>
      (await page.locator("main .spinner, main .loading").count()) === 0 &&
      (await page
        .locator("main")
        .getByText(/^Memuat/)
        .count()) === 0,
    { what: "the screen to finish loading" },
  );
}

async function goSection(page, label, heading) {
  if (label === "Notifikasi") await page.getByRole("button", { name: /^Notifikasi/ }).click();
  else
    await rail(page)
      .getByRole("button", { name: new RegExp(`^${label}`) })
      .click();
  await page.getByRole("heading", { level: 1, name: heading }).waitFor();
  await settled(page);
}

// The screens in the order they are visited; `open` leaves the page showing the screen.
const SCREENS = [
  ...[
    ["Beranda", /^Selamat/],
    ["Story Kontak", "Story Kontak"],
    ["Kontak", "Kontak"],
    ["Kampanye", "Kampanye"],
    ["Otomasi", "Otomasi"],
    ["Asisten AI", "Asisten AI"],
    ["Laporan", "Dasbor"],
    ["Chat Tim", "Chat Tim"],
    ["Notifikasi", "Notifikasi"],
    ["Koneksi", "Koneksi"],
  ].map(([label, heading]) => ({
    name: label,
    open: (page) => goSection(page, label, heading),
  })),
  {
    name: "Laporan: tabel grafik",
    open: async (page) => {
      await goSection(page, "Laporan", "Dasbor");
      const toggles = page.getByRole("button", { name: "Lihat tabel" });
      await toggles.first().waitFor();
      // Each toggle opened changes its name, so the first left is the next one.
      while ((await toggles.count()) > 0) await toggles.first().click();
      await page.getByRole("button", { name: "Sembunyikan tabel" }).first().waitFor();
    },
  },
  {
    name: "Otomasi: Aturan Baru",
    open: async (page) => {
      await goSection(page, "Otomasi", "Otomasi");
      await page.getByRole("button", { name: "+ Tambah Aturan" }).click();
      await page.getByRole("dialog", { name: "Aturan Baru" }).waitFor();
    },
    close: (page) => page.keyboard.press("Escape"),
  },
  {
    name: "Chat: daftar",
    open: async (page) => {
      await rail(page)
        .getByRole("button", { name: /^Chat$/ })
        .click();
      await inboxView(page).rows.first().waitFor();
    },
  },
  {
    name: "Chat: Ctrl+K",
    open: async (page) => {
      await page.keyboard.press("Control+k");
      await shell(page).palette.getByRole("combobox").fill("ko");
      await shell(page).palette.getByRole("option").first().waitFor();
    },
    close: (page) => page.keyboard.press("Escape"),
  },
  {
    name: "Chat: Chat baru",
    open: async (page) => {
      await inboxView(page).side.getByRole("button", { name: "Chat baru" }).click();
      const dialog = page.getByRole("dialog", { name: "Chat baru" });
      await dialog.getByRole("combobox").fill("08");
      await dialog.getByRole("option").first().waitFor();
    },
    close: (page) => page.keyboard.press("Escape"),
  },
  {
    name: "Chat: percakapan",
    open: async (page) => {
      const view = inboxView(page);
      const [name] = await rowContacts(view.rows.first());
      await openChat(page, name);
    },
  },
  {
    name: "Chat: balasan cepat",
    open: async (page) => {
      const view = inboxView(page);
      await view.input.fill("/");
      await view.pane.getByRole("listbox", { name: "Balasan cepat" }).waitFor();
    },
    close: (page) => inboxView(page).input.fill(""),
  },
  {
    name: "Chat: sebut di grup",
    open: async (page) => {
      const view = inboxView(page);
      await view.search.fill("Reseller Batik");
      await openChat(page, "Reseller Batik Sekar Jateng");
      await view.input.fill("@");
      await view.pane.getByRole("listbox").getByRole("option").first().waitFor();
    },
    close: async (page) => {
      await inboxView(page).input.fill("");
      await inboxView(page).search.fill("");
    },
  },
  {
    // Last: the theme chosen stays for the login screen.
    name: "Masuk",
    open: async (page) => {
      await signOut(page);
      await loginForm(page).submit.waitFor();
    },
  },
];

async function chooseTheme(page, label, value) {
  await page.getByRole("group", { name: "Tema" }).getByRole("button", { name: label }).click();
  await waitFor(() => page.evaluate((v) => document.documentElement.dataset.theme === v, value), {
    what: `the ${value} theme`,
  });
}

describe("accessibility: axe-core on every screen", () => {
  const suite = useInboxSuite("accessibility");

  for (const [label, value] of [
    ["Terang", "light"],
    ["Gelap", "dark"],
  ]) {
    test(`one top heading and no critical or serious violation per screen, ${value} theme`, async (t) => {
      const { page } = suite;
      await chooseTheme(page, label, value);
      const found = [];
      const headings = [];
      for (const screen of SCREENS) {
        await screen.open(page);
        headings.push([screen.name, await page.locator("h1:visible").allTextContents()]);
        for (const v of await runAxe(page)) {
          for (const target of v.targets) {
            const where = { screen: screen.name, theme: value, id: v.id, target: target.target };
            const allowed = await allowedAs(page, where);
            found.push({ screen: screen.name, ...v, targets: [target], allowed });
          }
        }
        await screen.close?.(page);
      }
      // Every violation found, blocking or not, for the people mending them.
      const listing = artifactPath(`accessibility ${value}`).replace(/\.png$/, ".json");
      writeFileSync(listing, JSON.stringify(found, null, 1));
      t.diagnostic(`${found.length} violations in all, listed in ${listing}`);
      assert.deepEqual(
        headings.filter(([, texts]) => texts.length !== 1),
        [],
        "screens without exactly one top heading",
      );
      const blocking = found.filter((v) => BLOCKING.has(v.impact) && v.allowed.length === 0);
      assert.equal(
        blocking.length,
        0,
        blocking.map((v) => `[${v.screen}] ${describeViolations([v])}`).join("\n"),
      );
    });
  }
});
