import { createHash } from "node:crypto";
import { controlBody, optionalString } from "../control/input.js";
import { HttpError } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";

// The maker's release server: the manifest the desktop app checks for updates and the
// installer files it names. Public (no token). The manifest is plain JSON, not an envelope.
//
// Each file under /releases/files/ has bytes made from its name, so the right digest is
// known for any name. The control API picks the version, the addresses and how the manifest
// states the installer's digest; a reset brings the defaults back.

const MANIFEST_PATH = "/releases/latest.json";
const FILES_PREFIX = "/releases/files/";
const DIGEST_MODES = ["right", "upper", "wrong", "missing"];
const DEFAULTS = Object.freeze({ version: "0.4.0", digest: "right" });

// Kept per seed database: a reset replaces the database and with it these settings.
const settingsByDb = new WeakMap();

function settings(store) {
  let found = settingsByDb.get(store.db);
  if (!found) {
    found = { ...DEFAULTS };
    settingsByDb.set(store.db, found);
  }
  return found;
}

// About 256 KiB, so a download arrives in many pieces.
export function releaseFileBytes(name) {
  const lines = [];
  for (let i = 0; i < 4096; i += 1) {
    lines.push(`Pelaso Chat ${name} (simulated) block ${String(i).padStart(5, "0")}\n`);
  }
  return Buffer.from(lines.join("").padEnd(256 * 1024, "."), "utf8").subarray(0, 256 * 1024);
}

function sha256(bytes) {
  return createHash("sha256").update(bytes).digest("hex");
}

function statedDigest(mode, right) {
  if (mode === "upper") return right.toUpperCase();
  if (mode === "wrong") return (right[0] === "0" ? "1" : "0") + right.slice(1);
  return right;
}

function origin(ctx) {
  return `http://${ctx.req.headers.host}`;
}

// The manifest as served to a client that reached the simulator at `base`.
function manifest(store, base) {
  const s = settings(store);
  const url = s.url ?? `${base}${FILES_PREFIX}pelaso-chat-setup-${s.version}.exe`;
  const out = {
    version: s.version,
    url,
    linux_url: s.linux_url ?? `${base}${FILES_PREFIX}pelaso-chat_${s.version}_amd64.deb`,
  };
  if (s.sha256 !== undefined) {
    out.sha256 = s.sha256;
  } else if (s.digest !== "missing") {
    // The digest of the installer this simulator serves for the manifest's own address.
    const name = url.startsWith(`${base}${FILES_PREFIX}`)
      ? decodeURIComponent(url.slice(base.length + FILES_PREFIX.length))
      : "";
    out.sha256 = statedDigest(s.digest, sha256(releaseFileBytes(name)));
  }
  return out;
}

function serveFile(ctx) {
  return {
    status: 200,
    body: releaseFileBytes(ctx.params.name),
    contentType: "application/octet-stream",
  };
}

function configure(ctx) {
  const body = controlBody(ctx);
  const s = settings(ctx.store);
  for (const key of ["version", "url", "linux_url", "sha256"]) {
    const value = optionalString(body, key);
    if (value !== undefined) s[key] = value;
  }
  if (body.digest !== undefined) {
    if (!DIGEST_MODES.includes(body.digest)) {
      throw new HttpError(400, `digest must be one of ${DIGEST_MODES.join(", ")}`);
    }
    s.digest = body.digest;
    delete s.sha256; // a mode replaces a digest given earlier
  }
  return jsonReply(200, manifest(ctx.store, origin(ctx)));
}

export function releaseRoutes({ http: router }) {
  router.get(MANIFEST_PATH, (ctx) => jsonReply(200, manifest(ctx.store, origin(ctx))), {
    auth: false,
  });
  router.get(`${FILES_PREFIX}:name`, serveFile, { auth: false });
}

// GET shows the manifest as served; POST {version?, url?, sha256?, linux_url?, digest?}
// changes it and answers the new one.
export function releaseControlRoutes(router) {
  router.get("/__control/releases", (ctx) => jsonReply(200, manifest(ctx.store, origin(ctx))));
  router.post("/__control/releases", configure);
}
