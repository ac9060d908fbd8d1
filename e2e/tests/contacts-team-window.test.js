// Contacts, team chat and notifications in the app's own WebKitGTK window: each screen drawn
// with the service's data, photographed in the light and the dark theme.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { artifactPath } from "../support/artifacts.js";
import { waitFor } from "../support/poll.js";
import { postLongThread } from "../support/service-calls.js";
import { elementArgument } from "../support/webdriver.js";
import { signInWindow } from "../support/window-app.js";
import { useWindowSuite } from "../support/window-suite.js";

const SCREENS = [
  // [rail title, text the screen shows once its data is in]
  ["Kontak", "Hartini (Reseller Solo)"],
  ["Chat Tim", "Semua anggota"],
  ["Notifikasi", "Pelanggan menunggu"],
];

describe("window: contacts, team chat and notifications", () => {
  const suite = useWindowSuite("window contacts-team", { shared: true });

  test("each screen in both themes", async () => {
    const { session } = suite.app;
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

  test("a long team thread scrolls in its pane with the reply box in the window", async () => {
    const { session } = suite.app;
    await postLongThread(suite.sim, "cs@demo.test", 50);
    await session.click(
      await session.find('nav[aria-label="Menu utama"] button[title="Chat Tim"]'),
    );
    await session.click(
      await waitFor(
        () =>
          session.findByXPath(
            '//section[@aria-label="Chat Tim"]//button[contains(., "Semua anggota")]',
          ),
        { what: "the shared thread" },
      ),
    );
    // The pane scrolls, starts at its newest message, and the reply box is inside the window.
    const layout = `
      const view = document.querySelector('section[aria-label="Semua anggota"]');
      const pane = view?.querySelector(".pane");
      const box = view?.querySelector('textarea[aria-label="Pesan tim"]')?.getBoundingClientRect();
      if (!pane || !box) return null;
      return {
        newest: pane.textContent.includes("Pesan panjang 50"),
        scrolls: pane.scrollHeight > pane.clientHeight,
        atBottom: pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 2,
        replyInWindow: box.top >= 0 && box.bottom <= window.innerHeight,
        windowHeight: window.innerHeight,
      };`;
    const seen = await waitFor(
      async () => {
        const now = await session.execute(layout);
        if (now?.newest && now.scrolls && now.atBottom) return now;
        throw new Error(`not yet: ${JSON.stringify(now)}`);
      },
      { what: "the long thread opened at its bottom" },
    );
    assert.equal(seen.replyInWindow, true, `reply box outside a ${seen.windowHeight} px window`);
    await session.screenshot(artifactPath("window contacts-team team long thread"));

    // The wheel over the pane scrolls it back.
    const pane = await session.find('section[aria-label="Semua anggota"] .pane');
    const top = await session.execute(`return arguments[0].scrollTop;`, elementArgument(pane));
    await session.send("POST", "/actions", {
      actions: [
        {
          type: "wheel",
          id: "wheel",
          actions: [
            { type: "scroll", x: 0, y: 0, deltaX: 0, deltaY: -600, origin: elementArgument(pane) },
          ],
        },
      ],
    });
    await waitFor(
      async () =>
        (await session.execute(`return arguments[0].scrollTop;`, elementArgument(pane))) < top,
      { what: "the wheel to scroll the pane" },
    );
  });
});
