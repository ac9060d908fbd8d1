// Contacts, team chat and notifications in the app's own WebKitGTK window: each screen drawn
// with the service's data, photographed in the light and the dark theme.
import { after, before, describe, test } from "node:test";
import { makeAppDirs } from "../support/app-dirs.js";
import { artifactPath } from "../support/artifacts.js";
import { waitFor } from "../support/poll.js";
import { startSimulator } from "../support/sim.js";
import { signInWindow, startWindowApp } from "../support/window-app.js";

const SCREENS = [
  // [rail title, text the screen shows once its data is in]
  ["Kontak", "Hartini (Reseller Solo)"],
  ["Chat Tim", "Semua anggota"],
  ["Notifikasi", "Pelanggan menunggu"],
];

describe("window: contacts, team chat and notifications", () => {
  let sim;
  let dirs;
  let app;

  before(async () => {
    sim = await startSimulator();
    await sim.reset();
    dirs = makeAppDirs();
    app = await startWindowApp(dirs);
  });
  after(async () => {
    await app?.stop();
    dirs?.remove();
    await sim?.stop();
  });

  test("each screen in both themes", async () => {
    const { session } = app;
    await signInWindow(session, "owner@demo.test");
    await waitFor(() => session.execute(`return document.body.innerText.includes("Terhubung");`), {
      what: "the signed-in inbox",
    });
    for (const [title, shows] of SCREENS) {
      const entry =
        title === "Notifikasi"
          ? 'header button[title="Notifikasi"]'
          : `nav[aria-label="Menu utama"] button[title="${title}"]`;
      // The rail lists the sections once the organisation is chosen.
      await session.click(await waitFor(() => session.find(entry), { what: `the ${title} entry` }));
      await waitFor(
        () =>
          session.execute(
            `return document.querySelector('main, body').innerText.includes(${JSON.stringify(shows)});`,
          ),
        { what: `the ${title} screen with its data` },
      );
      for (const [theme, label] of [
        ["light", "Terang"],
        ["dark", "Gelap"],
      ]) {
        await session.click(
          await session.find(`[role="group"][aria-label="Tema"] [aria-label="${label}"]`),
        );
        await waitFor(
          () => session.execute(`return document.documentElement.dataset.theme === "${theme}";`),
          { what: `the ${theme} theme` },
        );
        await session.screenshot(artifactPath(`window contacts-team ${title} ${theme}`));
      }
    }
  });
});
