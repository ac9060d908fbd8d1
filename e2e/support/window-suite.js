// The fixture of the window suites: one simulator per file and the app in its own WebKitGTK
// window with fresh app folders. By default each test starts its own app (`suite.startApp()`),
// and after it a screenshot is kept and the app stopped; with `{ shared: true }` one app is
// started before the file's first test and kept for all of them.
import { after, afterEach, before } from "node:test";
import { makeAppDirs } from "./app-dirs.js";
import { artifactPath } from "./artifacts.js";
import { startSimulator } from "./sim.js";
import { startWindowApp } from "./window-app.js";

export function useWindowSuite(prefix, { shared = false } = {}) {
  const suite = {
    sim: null,
    dirs: null,
    app: null,
    /** Resets the simulator and starts the app on fresh folders; resolves to {session, app, stop()}. */
    async startApp() {
      await suite.stopApp();
      await suite.sim.reset();
      suite.dirs = makeAppDirs();
      suite.app = await startWindowApp(suite.dirs);
      return suite.app;
    },
    async stopApp() {
      await suite.app?.stop();
      suite.app = null;
      suite.dirs?.remove();
      suite.dirs = null;
    },
  };

  before(async () => {
    suite.sim = await startSimulator();
    if (shared) await suite.startApp();
  });
  after(async () => {
    await suite.stopApp();
    await suite.sim?.stop();
  });
  if (!shared) {
    afterEach(async (t) => {
      await suite.app?.session.screenshot(artifactPath(`${prefix} ${t.name}`)).catch(() => {});
      await suite.stopApp();
    });
  }
  return suite;
}
