import { HttpError, ok, validationError } from "../http/envelope.js";
import { automationOf } from "./automation-replies.js";
import { contentTypeOf } from "./media-library.js";

// Files attached to flow messages: uploaded once, then served by key to the page and the bot.
const MAX_FILE = 32 * 1024 * 1024;

async function fileOf(ctx) {
  const contentType = ctx.req.headers["content-type"] ?? "";
  if (!contentType.startsWith("multipart/form-data")) {
    throw validationError({ file: ["File wajib diunggah"] });
  }
  let form;
  try {
    form = await new Response(ctx.rawBody, { headers: { "content-type": contentType } }).formData();
  } catch {
    throw new HttpError(400, "Format multipart tidak valid");
  }
  const file = form.get("file");
  if (!file || typeof file === "string") throw validationError({ file: ["File wajib diunggah"] });
  return file;
}

async function upload(ctx) {
  const file = await fileOf(ctx);
  const bytes = Buffer.from(await file.arrayBuffer());
  if (bytes.length > MAX_FILE) throw validationError({ file: ["File terlalu besar (maks. 32MB)"] });
  const automation = automationOf(ctx);
  automation.seq += 1;
  const name = file.name || "file";
  const mime =
    file.type && file.type !== "application/octet-stream" ? file.type : contentTypeOf(name);
  const key = `flow-media/${ctx.org.id}/${automation.seq}-${name.replace(/[^A-Za-z0-9._-]/g, "_")}`;
  automation.media.set(key, { orgId: ctx.org.id, bytes, mime });
  return ok({ key, name, mime, size: bytes.length });
}

function serve(ctx) {
  const key = ctx.query.get("key") ?? "";
  const file = automationOf(ctx).media.get(key);
  if (!file || file.orgId !== ctx.org.id) throw new HttpError(404, "File tidak ditemukan");
  return { status: 200, body: file.bytes, contentType: file.mime };
}

export function flowMediaRoutes({ http: router }) {
  router.post("/api/org/flow-media", upload, { permission: "org.flow.manage" });
  router.get("/api/org/flow-media", serve, { org: true });
}
