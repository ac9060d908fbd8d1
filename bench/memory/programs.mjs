// The two programs compared, each driven through the same small interface:
//   start() -> { root, evaluate(expression), signIn(), stop() }
// `root` is the process whose tree is measured; `evaluate` runs a script expression in the page
// and answers its (awaited) value.
// - window: the real WebKitGTK window (`pelaso-chat --automation`), driven by WebKitWebDriver.
// - chromium: Debian's Chromium showing the browser mode's page as an app window (`--app=`),
//   driven by playwright-core over its DevTools port. The serving host is not counted.
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { makeAppDirs } from "../../e2e/support/app-dirs.js";
import { CHROMIUM_FLAGS as E2E_CHROMIUM_FLAGS } from "../../e2e/support/chromium.js";
import { CHROMIUM } from "../../e2e/support/config.js";
import { startBrowserHost } from "../../e2e/support/host.js";
import { waitFor } from "../../e2e/support/poll.js";
import { launch } from "../../e2e/support/processes.js";
import { signIn } from "../../e2e/support/screens.js";
import { signInWindow, startWindowApp } from "../../e2e/support/window-app.js";

// playwright-core is installed for the end-to-end tests.
const { chromium: playwright } = createRequire(
  new URL("../../e2e/package.json", import.meta.url),
)("playwright-core");

const SCRIPT_LIMIT_MS = 180_000;
// The window's default size, so both pages lay out the same.
const WINDOW_SIZE = "1180,760";
// The end-to-end tests' flags, plus what an app window of the window's size needs.
export const CHROMIUM_FLAGS = [
  ...E2E_CHROMIUM_FLAGS,
  "--no-default-browser-check",
  "--password-store=basic",
  `--window-size=${WINDOW_SIZE}`,
];

/** The real window; `email` signs in through its login form. */
export async function startWindow(email) {
  const dirs = makeAppDirs();
  let started;
  try {
    started = await startWindowApp(dirs);
    await started.session.setScriptLimit(SCRIPT_LIMIT_MS);
  } catch (err) {
    await started?.stop();
    dirs.remove();
    throw err;
  }
  const { session, app } = started;
  return {
    name: "window",
    root: app.pid,
    async evaluate(expression) {
      const answer = await session.executeAsync(
        `const done = arguments[0];
         Promise.resolve().then(() => (${expression})).then(
           (value) => done({ value: value ?? null }),
           (err) => done({ error: String(err && err.stack || err) }));`,
      );
      if (answer.error) throw new Error(`in the window: ${answer.error}`);
      return answer.value;
    },
    signIn: () => signInWindow(session, email),
    alive: () => !app.exit,
    async stop() {
      await started.stop();
      dirs.remove();
    },
  };
}

/** Chromium with the browser mode's page as an app window; `email` signs in through the form. */
export async function startChromium(email, password) {
  const dirs = makeAppDirs();
  const profile = mkdtempSync(path.join(os.tmpdir(), "pelaso-chromium-"));
  let host;
  let browser;
  let child;
  try {
    host = await startBrowserHost(dirs);
    child = launch("chromium", CHROMIUM, [
      ...CHROMIUM_FLAGS,
      `--user-data-dir=${profile}`,
      "--remote-debugging-port=0",
      `--app=${host.entryUrl}`,
    ]);
    const portFile = path.join(profile, "DevToolsActivePort");
    await waitFor(
      () => {
        if (child.exit) throw new Error(child.describeExit());
        return (
          existsSync(portFile) && readFileSync(portFile, "utf8").includes("\n")
        );
      },
      { what: "Chromium's DevTools port" },
    );
    const port = readFileSync(portFile, "utf8").split("\n")[0];
    // Attaches playwright to the running browser; the app window's page.
    const attach = async () => {
      browser = await playwright.connectOverCDP(`http://127.0.0.1:${port}`);
      const found = await waitFor(
        () =>
          browser
            .contexts()
            .flatMap((c) => c.pages())
            .find((p) => p.url().startsWith(host.origin)),
        { what: "the app window's page" },
      );
      found.setDefaultTimeout(SCRIPT_LIMIT_MS);
      return found;
    };
    let page = await attach();
    return {
      name: "chromium",
      root: child.pid,
      evaluate: (expression) => page.evaluate(expression),
      // The browser mode's host may come up signed in from a session in the keyring.
      async signIn() {
        const form = page.getByLabel("Email", { exact: true });
        const inbox = page.getByRole("listbox", { name: "Daftar chat" });
        await form.or(inbox).first().waitFor();
        if (await form.isVisible()) await signIn(page, email, password);
      },
      alive: () => !child.exit,
      /** Leaves the browser running with nothing attached (the DevTools port stays open). */
      async detach() {
        await browser.close();
        browser = null;
      },
      async attach() {
        page = await attach();
      },
      /** Asks the browser to minimise its window (the DevTools protocol's window state). */
      async minimise() {
        const cdp = await page.context().newCDPSession(page);
        const { windowId } = await cdp.send("Browser.getWindowForTarget");
        await cdp.send("Browser.setWindowBounds", {
          windowId,
          bounds: { windowState: "minimized" },
        });
        await cdp.detach();
      },
      async stop() {
        await browser?.close().catch(() => {});
        await child.stop();
        await host.stop();
        dirs.remove();
        rmSync(profile, { recursive: true, force: true });
      },
    };
  } catch (err) {
    await browser?.close().catch(() => {});
    await child?.stop();
    await host?.stop();
    dirs.remove();
    rmSync(profile, { recursive: true, force: true });
    throw err;
  }
}
