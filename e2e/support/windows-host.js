// The Windows build's host in browser mode, run under Wine in the build folder's Wine prefix (as
// scripts/test-windows.sh makes it): `wine pelaso-chat.exe --serve 0` prints the page's address,
// secret included, as its first line, like the Linux host.
import { existsSync, readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { TOP } from "./config.js";
import { announcedEntry } from "./host.js";
import { launch } from "./processes.js";

export const WINDOWS_BUILD_DIR =
  process.env.PELASO_WINDOWS_BUILD_DIR ?? path.join(TOP, "build-windows");
export const WINDOWS_PROGRAM = path.join(WINDOWS_BUILD_DIR, "host", "pelaso-chat.exe");
const WINE_PREFIX = path.join(WINDOWS_BUILD_DIR, "wine-prefix");

/** Why the Windows run cannot happen here, or null when it can. */
export function windowsBuildMissing() {
  if (!existsSync(WINDOWS_PROGRAM)) {
    return `no Windows build at ${WINDOWS_PROGRAM} (scripts/test-windows.sh makes it)`;
  }
  if (!existsSync(path.join(WINE_PREFIX, "system.reg"))) {
    return `no Wine prefix at ${WINE_PREFIX} (scripts/test-windows.sh makes it)`;
  }
  return null;
}

/** The service address compiled into the Windows build (its PELASO_API_URL). */
export function windowsServicePort() {
  const cache = readFileSync(path.join(WINDOWS_BUILD_DIR, "CMakeCache.txt"), "utf8");
  const url = new URL(cache.match(/^PELASO_API_URL:[A-Z]+=(.*)$/m)[1].trim());
  if (url.hostname !== "127.0.0.1" && url.hostname !== "localhost") {
    throw new Error(`the Windows build is built for ${url.origin}, not a loopback simulator`);
  }
  return Number(url.port || 80);
}

function wineEnv() {
  return {
    ...process.env,
    WINEPREFIX: WINE_PREFIX,
    WINEDEBUG: "-all",
    WINEDLLOVERRIDES: "mscoree,mshtml=",
  };
}

/** The program's own folders in the prefix (settings, data): removed so a run starts afresh. */
function forgetProgramFolders() {
  const users = path.join(WINE_PREFIX, "drive_c", "users");
  const user = process.env.USER ?? "root";
  for (const folder of ["Roaming", "Local"]) {
    rmSync(path.join(users, user, "AppData", folder, "pelaso-chat"), {
      recursive: true,
      force: true,
    });
  }
}

export async function startWindowsBrowserHost() {
  forgetProgramFolders();
  const child = launch("windows host", "wine", [WINDOWS_PROGRAM, "--serve", "0"], wineEnv());
  // Wine may print its own lines first: the address is the one starting with http.
  const entry = await announcedEntry(child, /^http/);
  return { entryUrl: entry.href, child, stop: () => child.stop() };
}
