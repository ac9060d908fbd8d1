// Where the pieces under test live, and the service address the host was built to reach.
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const TOP = fileURLToPath(new URL("../..", import.meta.url));
export const BUILD_DIR = process.env.PELASO_BUILD_DIR ?? path.join(TOP, "build");
export const HOST_BINARY = path.join(BUILD_DIR, "host", "pelaso-chat");
export const SIM_MAIN = path.join(TOP, "sim", "src", "main.js");
export const ARTIFACTS = path.join(TOP, "test-artifacts");
export const CHROMIUM = "/usr/bin/chromium";
export const WEBDRIVER = "WebKitWebDriver";
export const DEFAULT_API_URL = "http://127.0.0.1:8787";

// The address is compiled into the host; the simulator has to listen exactly there.
export function serviceUrl() {
  if (process.env.PELASO_API_URL) return process.env.PELASO_API_URL;
  const cache = path.join(BUILD_DIR, "CMakeCache.txt");
  if (existsSync(cache)) {
    const line = readFileSync(cache, "utf8").match(/^PELASO_API_URL:[A-Z]+=(.*)$/m);
    if (line && line[1]) return line[1].trim();
  }
  return DEFAULT_API_URL;
}

export function servicePort() {
  const url = new URL(serviceUrl());
  if (url.hostname !== "127.0.0.1" && url.hostname !== "localhost") {
    throw new Error(`the host is built for ${url.origin}, not a loopback simulator`);
  }
  return Number(url.port || 80);
}
