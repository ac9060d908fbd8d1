// Each app gets its own settings, data and cache folders; the keyring is the desktop session's.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

export function makeAppDirs() {
  const root = mkdtempSync(path.join(os.tmpdir(), "pelaso-e2e-"));
  const env = {
    XDG_CONFIG_HOME: path.join(root, "config"),
    XDG_DATA_HOME: path.join(root, "data"),
    XDG_CACHE_HOME: path.join(root, "cache"),
  };
  for (const dir of Object.values(env)) mkdirSync(dir);
  return {
    root,
    env,
    settings() {
      const file = path.join(env.XDG_CONFIG_HOME, "pelaso-chat", "settings.json");
      return JSON.parse(readFileSync(file, "utf8"));
    },
    remove() {
      rmSync(root, { recursive: true, force: true });
    },
  };
}
