import { readFileSync } from "node:fs";
import { basename, extname, join } from "node:path";

// The demo media of the seeded chats (sim/fixtures/media, made by its regenerate.sh) and the
// files uploaded since the last reset, which live beside the seed data and go with it.
const FIXTURES = new URL("../../fixtures/media/", import.meta.url);

const TYPES = {
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".png": "image/png",
  ".gif": "image/gif",
  ".webp": "image/webp",
  ".mp4": "video/mp4",
  ".webm": "video/webm",
  ".mov": "video/quicktime",
  ".3gp": "video/3gpp",
  ".ogg": "audio/ogg",
  ".oga": "audio/ogg",
  ".mp3": "audio/mpeg",
  ".m4a": "audio/mp4",
  ".pdf": "application/pdf",
  ".txt": "text/plain; charset=utf-8",
  ".csv": "text/csv; charset=utf-8",
  ".html": "text/html; charset=utf-8",
};

// name -> media kind of a message ("sticker" only for the seeded sticker).
export const DEMO_MEDIA = Object.freeze({
  "foto-toko.jpg": "image",
  "stiker.webp": "sticker",
  "video-produk.webm": "video",
  "pesan-suara.ogg": "audio",
  "brosur.pdf": "document",
});

// A folder of further files served by name, for tests that need media too large to keep in the
// repository (a long video whose seeking needs ranges); read when the simulator is loaded.
const EXTRA_DIR = process.env.PELASO_SIM_MEDIA_DIR ?? "";

function extraFile(name) {
  if (EXTRA_DIR === "" || basename(name) !== name) return null;
  try {
    return { bytes: readFileSync(join(EXTRA_DIR, name)), contentType: contentTypeOf(name) };
  } catch {
    return null;
  }
}

let demoFiles;
function demo() {
  demoFiles ??= new Map(
    Object.keys(DEMO_MEDIA).map((name) => [name, readFileSync(new URL(name, FIXTURES))]),
  );
  return demoFiles;
}

export function contentTypeOf(name) {
  return TYPES[extname(name).toLowerCase()] ?? "application/octet-stream";
}

export function mediaKindOf(name) {
  const type = contentTypeOf(name);
  if (type.startsWith("image/")) return "image";
  if (type.startsWith("video/")) return "video";
  if (type.startsWith("audio/")) return "audio";
  return "document";
}

// The demo file that stands for a seeded message's media of this extension: the seed names its
// files by message id ("<number>/<message id>.mp4"), the bytes come from the kind's demo file,
// with that file's own type (the demo video is WebM whatever the name says).
const DEMO_BY_EXTENSION = {
  jpg: "foto-toko.jpg",
  jpeg: "foto-toko.jpg",
  png: "foto-toko.jpg",
  webp: "stiker.webp",
  mp4: "video-produk.webm",
  webm: "video-produk.webm",
  mov: "video-produk.webm",
  "3gp": "video-produk.webm",
  ogg: "pesan-suara.ogg",
  mp3: "pesan-suara.ogg",
  m4a: "pesan-suara.ogg",
};

export function messageMedia(name) {
  const ext = extname(name).slice(1).toLowerCase();
  const demoName = DEMO_BY_EXTENSION[ext] ?? "brosur.pdf";
  return { bytes: demo().get(demoName), contentType: contentTypeOf(demoName) };
}

// Uploads by the seed data they belong to: a reset starts without them.
const uploadsByDb = new WeakMap();

function uploadsOf(db) {
  let uploads = uploadsByDb.get(db);
  if (!uploads) {
    uploads = { files: new Map(), count: 0 };
    uploadsByDb.set(db, uploads);
  }
  return uploads;
}

// {bytes, contentType} of a demo file or of an upload of the organisation; null when none.
export function findMedia(db, orgId, name) {
  const upload = uploadsOf(db).files.get(name);
  if (upload) return upload.orgId === orgId ? upload : null;
  const bytes = demo().get(name);
  return bytes ? { bytes, contentType: contentTypeOf(name) } : extraFile(name);
}

// Stores an upload; returns its name in the media path.
export function storeUpload(db, orgId, fileName, bytes) {
  const uploads = uploadsOf(db);
  uploads.count += 1;
  const safe = fileName.replace(/[^A-Za-z0-9._-]/g, "_") || "file";
  const name = `up${uploads.count}-${safe}`;
  uploads.files.set(name, { orgId, bytes, contentType: contentTypeOf(safe) });
  return name;
}
