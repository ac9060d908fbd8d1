// The fixture of the browser-mode suites: one simulator and one Chromium per file; per test a
// reset simulator, fresh app folders, a host of its own and a fresh browser profile context.
// Options: `context`, the browser context's options; `beforeHost(suite)`, run after the reset
// and before the host starts (e.g. forced answers); `withPage(suite)`, run once the page exists.
import { after, afterEach, before, beforeEach } from "node:test";
import { makeAppDirs } from "./app-dirs.js";
import { artifactPath } from "./artifacts.js";
import { launchChromium } from "./chromium.js";
import { startBrowserHost } from "./host.js";
import { WAIT_LIMIT_MS } from "./poll.js";
import { startSimulator } from "./sim.js";

export function useBrowserSuite(prefix, { context, beforeHost, withPage } = {}) {
  const suite = {
    /** Stops the host and starts a new one on the same folders (and the same keyring). */
    async restartHost() {
      await suite.host.stop();
      suite.host = await startBrowserHost(suite.dirs);
      return suite.host;
    },
    /** Opens the page the way a developer does: the announced address, secret included. */
    async openPage() {
      await suite.page.goto(suite.host.entryUrl);
      return suite.page;
    },
  };

  before(async () => {
    suite.sim = await startSimulator();
    suite.browser = await launchChromium();
  });
  after(async () => {
    await suite.browser?.close();
    await suite.sim?.stop();
  });
  beforeEach(async () => {
    await suite.sim.reset();
    await beforeHost?.(suite);
    suite.dirs = makeAppDirs();
    suite.host = await startBrowserHost(suite.dirs);
    suite.context = await suite.browser.newContext(context);
    suite.context.setDefaultTimeout(WAIT_LIMIT_MS * 2);
    suite.page = await suite.context.newPage();
    await withPage?.(suite);
  });
  afterEach(async (t) => {
    await suite.page
      ?.screenshot({ path: artifactPath(`${prefix} ${t.name}`), fullPage: true })
      .catch(() => {});
    await suite.context?.close();
    await suite.host?.stop();
    suite.dirs?.remove();
  });
  return suite;
}
