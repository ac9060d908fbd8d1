// The host in browser mode: it serves the page and its bridge on a loopback port and prints the
// page's address, secret included, as its first line.
import { HOST_BINARY } from "./config.js";
import { START_LIMIT_MS } from "./poll.js";
import { launch } from "./processes.js";

/**
 * The page's address that a host in browser mode announces on its first line (`pattern` picks
 * the line); a host that announces something else, or nothing, is stopped.
 */
export async function announcedEntry(child, pattern = /./) {
  let line;
  try {
    line = await child.waitForLine(pattern, START_LIMIT_MS);
  } catch (err) {
    await child.stop();
    throw err;
  }
  const entry = new URL(line.trim());
  if (entry.hostname !== "127.0.0.1" || !entry.searchParams.get("k")) {
    await child.stop();
    throw new Error(`${child.name} announced an unexpected address: ${line}`);
  }
  return entry;
}

export async function startBrowserHost(dirs) {
  const child = launch("host", HOST_BINARY, ["--serve", "0"], { ...process.env, ...dirs.env });
  const entry = await announcedEntry(child);
  return {
    entryUrl: entry.href,
    origin: entry.origin,
    port: Number(entry.port),
    secret: entry.searchParams.get("k"),
    child,
    stop: () => child.stop(),
  };
}
