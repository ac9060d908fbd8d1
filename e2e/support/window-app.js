// The host in its real WebKitGTK window, started with automation and its inspector server on a
// loopback port, and WebKitWebDriver attached to it (the driver does not start the app itself).
import { createServer } from "node:net";
import { HOST_BINARY, WEBDRIVER } from "./config.js";
import { START_LIMIT_MS, waitFor } from "./poll.js";
import { launch } from "./processes.js";
import { DEMO_PASSWORD } from "./screens.js";
import { openSession } from "./webdriver.js";

const PROGRAM_NAME = "pelaso-chat";

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function startDriver(target) {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const driver = launch("webdriver", WEBDRIVER, [
    `--port=${port}`,
    "--host=127.0.0.1",
    `--target=${target}`,
    "--replace-on-new-session",
  ]);
  await waitFor(
    async () => {
      if (driver.exit) throw new Error(driver.describeExit());
      return (await fetch(`${url}/status`, { signal: AbortSignal.timeout(2_000) })).ok;
    },
    { what: "WebKitWebDriver to answer", limit: START_LIMIT_MS },
  );
  return { driver, url };
}

/**
 * Starts the app and attaches a session to its window. Resolves to {session, app, stop()};
 * the page may still be loading.
 */
export async function startWindowApp(dirs) {
  const target = `127.0.0.1:${await freePort()}`;
  const app = launch("window-app", HOST_BINARY, ["--automation"], {
    ...process.env,
    ...dirs.env,
    WEBKIT_INSPECTOR_SERVER: target,
  });
  let driver;
  try {
    const started = await startDriver(target);
    driver = started.driver;
    const session = await openSession(
      started.url,
      { alwaysMatch: { browserName: PROGRAM_NAME } },
      { alive: () => !app.exit },
    );
    const stop = async () => {
      await session.close();
      await driver.stop();
      await app.stop();
    };
    return { session, app, stop };
  } catch (err) {
    await driver?.stop();
    await app.stop();
    throw new Error(`${err.message}\n${app.exit ? app.describeExit() : ""}`);
  }
}

/** Waits until the page's script ran and found the host's message bridge. */
export function waitForDesktopPage(session) {
  return waitFor(
    () =>
      session.execute(`
        const transport = document.getElementById("bridge-transport");
        return document.readyState === "complete" && transport?.textContent === "desktop";`),
    { what: "the page in the window with the desktop bridge", limit: START_LIMIT_MS },
  );
}

/**
 * Signs in through the window's login form once the page has decided to show it (after the
 * boot answer, which may first try a session an earlier test left in the keyring).
 */
export async function signInWindow(session, email) {
  await waitForDesktopPage(session);
  await session.type(
    await waitFor(() => session.find("#login-email"), { what: "the login form" }),
    email,
  );
  await session.type(await session.find("#login-password"), DEMO_PASSWORD);
  await session.click(await session.find("button[type=submit]"));
}
