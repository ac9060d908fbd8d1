import { createHash, createPrivateKey, generateKeyPairSync, sign } from "node:crypto";
import { readFileSync } from "node:fs";
import { controlBody, optionalString } from "../control/input.js";
import { HttpError } from "../http/envelope.js";
import { jsonReply } from "../http/reply.js";

// The maker's release server: the manifest the desktop app checks for updates and the
// installer files it names. Public (no token). The manifest is plain JSON, not an envelope.
//
// Each file under /releases/files/ has bytes made from its name, so the right digest is
// known for any name. The control API picks the version, the addresses, how the manifest
// states the installer's and the Linux package's digests, its publication and expiry times
// ("published", "expires": ISO 8601 UTC to the second) and what its detached signature
// (<manifest>.sig, Base64 of an Ed25519 signature over the manifest's exact bytes) is like; a
// reset brings the defaults back.
//
// The signing key is a test key committed in sim/test-keys/; builds that check signatures
// against the simulator use its public half (update-manifest-test-key.pub).

const MANIFEST_PATH = "/releases/latest.json";
const FILES_PREFIX = "/releases/files/";
const DIGEST_MODES = ["right", "upper", "wrong", "missing"];
const SIGNATURE_MODES = ["right", "tampered", "other-key", "malformed", "missing"];
// The manifest's times against the moment its settings were made (the start or the last reset):
// "fresh" published an hour before and valid 30 days; "older" published 8 days before (older
// than "fresh", still valid); "expired" ended a day before; "missing" states neither.
const DATES = {
  fresh: { published: -3600, expires: 30 * 86400 },
  older: { published: -8 * 86400, expires: 22 * 86400 },
  expired: { published: -31 * 86400, expires: -86400 },
};
const DATE_MODES = [...Object.keys(DATES), "missing"];
const DEFAULTS = Object.freeze({
  version: "0.4.0",
  digest: "right",
  signature: "right",
  dates: "fresh",
});

const TEST_KEY = createPrivateKey(
  readFileSync(new URL("../../test-keys/update-manifest-test-key.pem", import.meta.url)),
);
// "other-key": a key no build trusts, made afresh at every start.
const OTHER_KEY = generateKeyPairSync("ed25519").privateKey;

// Kept per seed database: a reset replaces the database and with it these settings.
const settingsByDb = new WeakMap();

function settings(store) {
  let found = settingsByDb.get(store.db);
  if (!found) {
    found = { ...DEFAULTS, since: Math.floor(Date.now() / 1000) };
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

// "2027-01-04T23:06:28Z": whole seconds, as the desktop app reads them.
function utc(seconds) {
  return new Date(seconds * 1000).toISOString().replace(/\.\d{3}Z$/, "Z");
}

// The digest the manifest states for `address`: of the file this simulator serves there.
function digestFor(s, base, address) {
  const name = address.startsWith(`${base}${FILES_PREFIX}`)
    ? decodeURIComponent(address.slice(base.length + FILES_PREFIX.length))
    : "";
  return statedDigest(s.digest, sha256(releaseFileBytes(name)));
}

function origin(ctx) {
  return `http://${ctx.req.headers.host}`;
}

// The manifest as served to a client that reached the simulator at `base`.
function manifest(store, base) {
  const s = settings(store);
  const url = s.url ?? `${base}${FILES_PREFIX}pelaso-chat-setup-${s.version}.exe`;
  const linuxUrl = s.linux_url ?? `${base}${FILES_PREFIX}pelaso-chat_${s.version}_amd64.deb`;
  const out = { version: s.version, url, linux_url: linuxUrl };
  if (s.sha256 !== undefined) {
    out.sha256 = s.sha256;
  } else if (s.digest !== "missing") {
    out.sha256 = digestFor(s, base, url);
  }
  if (s.linux_sha256 !== undefined) {
    out.linux_sha256 = s.linux_sha256;
  } else if (s.digest !== "missing") {
    out.linux_sha256 = digestFor(s, base, linuxUrl);
  }
  if (s.dates !== "missing") {
    out.published = utc(s.since + DATES[s.dates].published);
    out.expires = utc(s.since + DATES[s.dates].expires);
  }
  return out;
}

// The manifest's bytes exactly as served, so that its signature covers them.
function manifestBytes(ctx) {
  return Buffer.from(JSON.stringify(manifest(ctx.store, origin(ctx))), "utf8");
}

function serveManifest(ctx) {
  return { status: 200, body: manifestBytes(ctx), contentType: "application/json" };
}

function statedSignature(mode, bytes) {
  if (mode === "malformed") return "not a signature!";
  if (mode === "other-key") return sign(null, bytes, OTHER_KEY).toString("base64");
  if (mode === "tampered") {
    // A signature over the manifest with its last byte changed.
    const changed = Buffer.from(bytes);
    changed[changed.length - 1] ^= 1;
    return sign(null, changed, TEST_KEY).toString("base64");
  }
  return sign(null, bytes, TEST_KEY).toString("base64");
}

function serveSignature(ctx) {
  const mode = settings(ctx.store).signature;
  if (mode === "missing") throw new HttpError(404, "no signature");
  return { status: 200, body: `${statedSignature(mode, manifestBytes(ctx))}\n` };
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
  for (const key of ["version", "url", "linux_url", "sha256", "linux_sha256"]) {
    const value = optionalString(body, key);
    if (value !== undefined) s[key] = value;
  }
  if (body.digest !== undefined) {
    if (!DIGEST_MODES.includes(body.digest)) {
      throw new HttpError(400, `digest must be one of ${DIGEST_MODES.join(", ")}`);
    }
    s.digest = body.digest;
    delete s.sha256; // a mode replaces a digest given earlier
    delete s.linux_sha256;
  }
  if (body.dates !== undefined) {
    if (!DATE_MODES.includes(body.dates)) {
      throw new HttpError(400, `dates must be one of ${DATE_MODES.join(", ")}`);
    }
    s.dates = body.dates;
  }
  if (body.signature !== undefined) {
    if (!SIGNATURE_MODES.includes(body.signature)) {
      throw new HttpError(400, `signature must be one of ${SIGNATURE_MODES.join(", ")}`);
    }
    s.signature = body.signature;
  }
  return jsonReply(200, manifest(ctx.store, origin(ctx)));
}

export function releaseRoutes({ http: router }) {
  router.get(MANIFEST_PATH, serveManifest, { auth: false });
  router.get(`${MANIFEST_PATH}.sig`, serveSignature, { auth: false });
  router.get(`${FILES_PREFIX}:name`, serveFile, { auth: false });
}

// GET shows the manifest as served; POST {version?, url?, sha256?, linux_url?, linux_sha256?,
// digest?, dates?, signature?} changes it and answers the new one.
export function releaseControlRoutes(router) {
  router.get("/__control/releases", (ctx) => jsonReply(200, manifest(ctx.store, origin(ctx))));
  router.post("/__control/releases", configure);
}
