// A keyring of one's own: a private session bus with an unlocked gnome-keyring on it, so that
// two hosts signed in as different people each keep their own stored session.
import { execFile } from "node:child_process";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { promisify } from "node:util";
import { TOP } from "./config.js";
import { START_LIMIT_MS, waitFor } from "./poll.js";
import { launch } from "./processes.js";

const run = promisify(execFile);
const BUS_CONFIG = path.join(TOP, "scripts", "dbus-session.conf");

/** Starts the bus and the keyring under `root`; answers {env, stop()} for the host's process. */
export async function startPrivateKeyring(root) {
  const home = path.join(root, "keyring-home");
  const runtime = path.join(root, "keyring-run");
  mkdirSync(path.join(home, ".local", "share"), { recursive: true });
  mkdirSync(runtime, { recursive: true, mode: 0o700 });

  const bus = launch("dbus", "dbus-daemon", [
    `--config-file=${BUS_CONFIG}`,
    "--nofork",
    "--print-address=1",
  ]);
  let keyring;
  try {
    const address = (await bus.waitForLine(/^unix:/, START_LIMIT_MS)).trim();
    const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: address };
    keyring = launch(
      "keyring",
      "gnome-keyring-daemon",
      ["--foreground", "--unlock", "--components=secrets"],
      {
        ...env,
        HOME: home,
        XDG_DATA_HOME: path.join(home, ".local", "share"),
        XDG_RUNTIME_DIR: runtime,
      },
      { input: "pelaso-test" },
    );
    await waitFor(
      async () => {
        if (keyring.exit) throw new Error(keyring.describeExit());
        const { stdout } = await run(
          "dbus-send",
          [
            "--session",
            "--print-reply",
            "--dest=org.freedesktop.DBus",
            "/org/freedesktop/DBus",
            "org.freedesktop.DBus.NameHasOwner",
            "string:org.freedesktop.secrets",
          ],
          { env },
        );
        return /boolean true/.test(stdout);
      },
      { what: "the private keyring on its bus", limit: START_LIMIT_MS, every: 100 },
    );
    return {
      env: { DBUS_SESSION_BUS_ADDRESS: address },
      async stop() {
        await keyring.stop();
        await bus.stop();
      },
    };
  } catch (err) {
    await keyring?.stop();
    await bus.stop();
    throw err;
  }
}
