import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

// PELASO_SIM_MEDIA_DIR is read when the simulator is loaded: set it first, then load.
const dir = mkdtempSync(join(tmpdir(), "pelaso-sim-media-"));
process.env.PELASO_SIM_MEDIA_DIR = dir;
const { startSim } = await import("../src/sim.js");
const { BATIK, OWNER } = await import("./support/sim.js");

let sim;
before(async () => {
  sim = await startSim({ port: 0 });
});
after(async () => {
  await sim.close();
  rmSync(dir, { recursive: true, force: true });
});

test("files of PELASO_SIM_MEDIA_DIR are served by name with ranges, nothing outside it", async () => {
  writeFileSync(join(dir, "video-panjang.webm"), Buffer.alloc(4096, 7));
  const login = await fetch(`${sim.url}/api/auth/authenticate`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(OWNER),
  });
  const token = (await login.json()).payload.data.tokens.access_token;
  const headers = { Authorization: `Bearer ${token}`, "X-Organization": BATIK };

  const part = await fetch(`${sim.url}/api/wa/media/video-panjang.webm`, {
    headers: { ...headers, Range: "bytes=4000-" },
  });
  assert.equal(part.status, 206);
  assert.equal(part.headers.get("content-type"), "video/webm");
  assert.equal(part.headers.get("content-range"), "bytes 4000-4095/4096");
  assert.equal(Buffer.from(await part.arrayBuffer()).length, 96);

  const escape = await fetch(`${sim.url}/api/wa/media/..%2Fpasswd`, { headers });
  assert.equal(escape.status, 404);
});
