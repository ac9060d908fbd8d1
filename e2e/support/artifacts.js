// Screenshots of the runs, for people reading a failure: test-artifacts/e2e-<name>.png.
import { mkdirSync } from "node:fs";
import path from "node:path";
import { ARTIFACTS } from "./config.js";

export function artifactPath(name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  const slug = name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-|-$/g, "");
  return path.join(ARTIFACTS, `e2e-${slug}.png`);
}
