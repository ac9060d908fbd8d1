// The signed-in frame in Chromium against the real host and the simulator: the rail for each
// kind of user, the command palette, the relay dialog's per-number lists, and how the login
// and the shell look in both themes.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { waitFor } from "../support/poll.js";
import { useBrowserSuite } from "../support/browser-suite.js";
import { loginForm, railLabels, shell, signedInView, signIn, signOut } from "../support/screens.js";

const OWNER = "owner@demo.test";
const AGENT = "agent@demo.test";
const BATIK = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
const CS_NUMBER = "6281234567890@s.whatsapp.net";
const WAREHOUSE_NUMBER = "6285711223344@s.whatsapp.net";

describe("browser mode: shell", () => {
  const suite = useBrowserSuite("shell");

  test("the rail shows what each user may use, with the bell's count", async () => {
    const page = await suite.openPage();
    await signIn(page, AGENT);
    assert.deepEqual(await signedInView(page), {
      name: "Dimas Prasetyo",
      orgs: ["Toko Batik Sekar"],
    });
    assert.deepEqual(await railLabels(page), [
      "Beranda",
      "Chat",
      "Story Kontak",
      "Kontak",
      "Laporan",
      "Chat Tim",
      "Koneksi",
    ]);
    await page.getByRole("button", { name: "Notifikasi, 1 baru" }).waitFor();
    // The team threads hold unread messages: the rail marks Chat Tim.
    await page.getByRole("button", { name: "Chat Tim, ada yang baru" }).waitFor();

    await signOut(page);
    await signIn(page, OWNER);
    assert.deepEqual((await signedInView(page)).orgs, ["Toko Batik Sekar", "Klinik Sehat Sentosa"]);
    assert.equal((await railLabels(page)).length, 10);
  });

  test("Ctrl+K jumps to a section and hands a search to the inbox", async () => {
    const page = await suite.openPage();
    await signIn(page, AGENT);
    await signedInView(page);

    await page.keyboard.press("Control+k");
    const input = shell(page).palette.getByRole("combobox");
    await input.fill("kon");
    const options = shell(page).palette.getByRole("option");
    assert.deepEqual(await options.allInnerTexts(), [
      "Story Kontak\n↵",
      "Kontak",
      "Koneksi",
      "Cari chat “kon”",
    ]);
    await page.keyboard.press("Enter");
    await shell(page).palette.waitFor({ state: "detached" });
    await page.getByRole("heading", { name: "Story Kontak" }).waitFor();
    const current = shell(page).rail.locator('[aria-current="page"]');
    assert.equal(await current.getAttribute("title"), "Story Kontak");

    await page.getByRole("button", { name: "Cari chat atau lompat ke menu (Ctrl K)" }).click();
    await input.fill("batik");
    await page.keyboard.press("ArrowUp");
    assert.equal(await input.getAttribute("aria-activedescendant"), "p-search");
    await page.keyboard.press("Enter");
    assert.equal(await current.getAttribute("title"), "Chat");
    assert.equal(await page.getByRole("searchbox", { name: "Cari chat" }).inputValue(), "batik");
  });

  test("the relay dialog puts this PC on a number's list, as backup and then main PC", async () => {
    const page = await suite.openPage();
    await signIn(page, OWNER);
    await signedInView(page);
    const pill = shell(page).relayPill;
    assert.equal((await pill.innerText()).trim(), "Relay mati");

    await pill.click();
    const dialog = page.getByRole("dialog", { name: "Relay WhatsApp" });
    const warehouse = dialog.getByRole("checkbox", { name: /Gudang Pekalongan/ });
    const cs = dialog.getByRole("checkbox", { name: /CS Toko Online/ });
    const csRow = dialog.getByRole("listitem").filter({ hasText: "CS Toko Online" });
    await warehouse.waitFor();
    assert.equal(await warehouse.isChecked(), false);

    // Ticking a number while relaying is off switches relaying on first.
    await warehouse.click();
    await page.getByText("Gudang Pekalongan sekarang lewat PC ini.").waitFor();
    assert.equal(await warehouse.isChecked(), true);
    assert.equal(await dialog.getByRole("switch").getAttribute("aria-checked"), "true");
    assert.notEqual((await pill.innerText()).trim(), "Relay mati");

    await cs.click();
    await waitFor(async () => (await csRow.innerText()).includes("cadangan ke-1"), {
      what: "the number to list this PC as its first backup",
    });
    await csRow.getByRole("button", { name: "Jadikan utama" }).click();
    await waitFor(async () => (await csRow.innerText()).includes("PC utama"), {
      what: "this PC to become the number's main PC",
    });
    await page.screenshot({ path: artifactPath("shell relay dialog") });

    const log = await suite.sim.control("GET", "requests/log?path=/api/wa/devices");
    const patches = log.filter((r) => r.method === "PATCH");
    assert.deepEqual(
      patches.map((r) => [
        r.headers.find(([n]) => n.toLowerCase() === "x-organization")?.[1],
        JSON.parse(r.body).device_jid,
      ]),
      [
        [BATIK, WAREHOUSE_NUMBER],
        [BATIK, CS_NUMBER],
        [BATIK, CS_NUMBER],
      ],
    );
    const lists = patches.map((r) => JSON.parse(r.body).relays);
    const me = lists[0][0];
    assert.match(me.id, /^[0-9a-f]{32}$/);
    assert.notEqual(me.label, "");
    assert.deepEqual(lists, [
      [me],
      [{ id: "rly_7Qm2xK9d", label: "Laptop Kasir" }, me],
      [me, { id: "rly_7Qm2xK9d", label: "Laptop Kasir" }],
    ]);

    // Switching on is kept for the next start, under the id the lists carry, and the host
    // opened the relay's control connection for the organisation.
    const settings = suite.dirs.settings();
    assert.deepEqual([settings.relay_enabled, settings.relay_id], [true, me.id]);
    await waitFor(
      async () =>
        (await suite.sim.control("GET", "relay?brief=1")).controls.some(
          (c) => c.org === BATIK && c.relay_id === me.id,
        ),
      { what: "the relay's control connection at the service" },
    );
    await waitFor(async () => (await pill.innerText()).trim() === "Relay aktif", {
      what: "the pill to show the relay online",
    });
  });

  for (const scheme of ["light", "dark"]) {
    test(`the login and the shell in the ${scheme} theme`, async () => {
      await suite.page.setViewportSize({ width: 1280, height: 800 });
      await suite.page.emulateMedia({ colorScheme: scheme, reducedMotion: "reduce" });
      const page = await suite.openPage();
      const form = loginForm(page);
      await form.email.waitFor();
      assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), scheme);
      await page.screenshot({ path: artifactPath(`shell look login ${scheme}`) });

      await signIn(page, OWNER);
      await signedInView(page);
      await page.getByRole("button", { name: "Notifikasi, 3 baru" }).waitFor();
      await page.screenshot({ path: artifactPath(`shell look inbox ${scheme}`) });

      await page.keyboard.press("Control+k");
      await shell(page).palette.getByRole("combobox").fill("o");
      await page.screenshot({ path: artifactPath(`shell look palette ${scheme}`) });

      await page.keyboard.press("Escape");
      await shell(page).rail.getByRole("button", { name: "Laporan" }).click();
      await page.getByRole("heading", { name: "Dasbor" }).waitFor();
      await page.screenshot({ path: artifactPath(`shell look section ${scheme}`) });

      // Narrow windows: the rail keeps its icons only, the login drops its art panel.
      await page.setViewportSize({ width: 900, height: 640 });
      await page.screenshot({ path: artifactPath(`shell look narrow ${scheme}`) });
      await shell(page).rail.getByRole("button", { name: "Chat", exact: true }).click();
      await signOut(page);
      await form.password.waitFor();
      await page.screenshot({ path: artifactPath(`shell look narrow login ${scheme}`) });
    });
  }
});
