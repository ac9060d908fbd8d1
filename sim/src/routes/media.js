import { HttpError, ok, validationError } from "../http/envelope.js";
import { devicesFor } from "../store/queries.js";
import { replyAs } from "./inbox-events.js";
import { chatToAnswer } from "./inbox-messages.js";
import { messageView } from "./inbox-views.js";
import { findMedia, mediaKindOf, messageMedia, storeUpload } from "./media-library.js";
import { parseRange } from "./media-range.js";

const MEDIA_PREFIX = "/api/wa/media/";
const DEVICE_NOT_FOUND = "Perangkat tidak ditemukan";

// Bodies go out in pieces of this size; with ?pace=<KiB per second> one piece at a time at that
// rate, so a test can seek a player before a small file has arrived whole.
const PIECE = 16 * 1024;

function sendBody(ctx, body) {
  const pace = Number(ctx.query.get("pace") ?? "0");
  if (!Number.isInteger(pace) || pace <= 0) {
    ctx.res.end(body);
    return;
  }
  const gap = (PIECE / (pace * 1024)) * 1000;
  let at = 0;
  const timer = setInterval(() => {
    if (ctx.res.destroyed || at >= body.length) {
      clearInterval(timer);
      ctx.res.end();
      return;
    }
    ctx.res.write(body.subarray(at, at + PIECE));
    at += PIECE;
  }, gap);
  ctx.res.on("close", () => clearInterval(timer));
}

// A media file with ranges: 200 whole, 206 with Content-Range for one satisfiable range, 416
// with "bytes */size" for an unsatisfiable one. HEAD answers the same headers without a body.
export function sendFile(ctx, media, fileName) {
  if (!media) throw new HttpError(404, "Media tidak ditemukan");
  const { bytes, contentType } = media;
  const range = parseRange(ctx.req.headers.range, bytes.length);
  const headers = {
    "Content-Type": contentType,
    "Accept-Ranges": "bytes",
    "Content-Disposition": `inline; filename="${fileName}"`,
    "Cache-Control": "private, max-age=86400",
    "X-Media-Store": "sim",
  };
  if (range.kind === "unsatisfiable") {
    ctx.res.writeHead(416, {
      ...headers,
      "Content-Range": `bytes */${bytes.length}`,
      "Content-Length": 0,
    });
    ctx.res.end();
    return;
  }
  let body = bytes;
  let status = 200;
  if (range.kind === "part") {
    body = bytes.subarray(range.start, range.end + 1);
    status = 206;
    headers["Content-Range"] = `bytes ${range.start}-${range.end}/${bytes.length}`;
  }
  ctx.res.writeHead(status, { ...headers, "Content-Length": body.length });
  if (ctx.method === "HEAD") {
    ctx.res.end();
    return;
  }
  sendBody(ctx, body);
}

// A demo file or an upload: /api/wa/media/<name>.
function serveFile(ctx) {
  sendFile(ctx, findMedia(ctx.store.db, ctx.org.id, ctx.params.name), ctx.params.name);
}

// A seeded message's media: /api/wa/media/<number of one of the organisation's devices>/<file>.
function serveMessageMedia(ctx) {
  const ours = devicesFor(ctx.store.db, ctx.org.id, ctx.member).some(
    (d) => d.jid.split("@")[0].split(":")[0] === ctx.params.device,
  );
  sendFile(ctx, ours ? messageMedia(ctx.params.file) : null, ctx.params.file);
}

async function readForm(ctx) {
  const contentType = ctx.req.headers["content-type"] ?? "";
  if (!contentType.startsWith("multipart/form-data")) {
    throw validationError({ file: ["File wajib diunggah"] });
  }
  try {
    return await new Response(ctx.rawBody, { headers: { "content-type": contentType } }).formData();
  } catch {
    throw new HttpError(400, "Format multipart tidak valid");
  }
}

// POST /api/wa/media: device_jid, chat_jid, caption?, file. Stores the file and sends it to the
// chat like a text reply (same rules, same frames); the stored message's text is the media tag
// and the caption. Answers the message with the caption as given, and the file's name and size.
async function uploadMedia(ctx) {
  const form = await readForm(ctx);
  const deviceJid = form.get("device_jid");
  const chatJid = form.get("chat_jid");
  const caption = form.get("caption");
  const file = form.get("file");
  const errors = {};
  if (typeof chatJid !== "string" || chatJid.trim() === "") errors.chat_jid = ["Chat wajib diisi"];
  if (!file || typeof file === "string") errors.file = ["File wajib diunggah"];
  if (Object.keys(errors).length > 0) throw validationError(errors);
  const device = devicesFor(ctx.store.db, ctx.org.id, ctx.member).find((d) => d.jid === deviceJid);
  if (!device) throw new HttpError(404, DEVICE_NOT_FOUND);
  const chat = chatToAnswer(ctx, device, chatJid);

  const bytes = Buffer.from(await file.arrayBuffer());
  const name = storeUpload(ctx.store.db, ctx.org.id, file.name, bytes);
  const kind = mediaKindOf(name);
  const captionText = typeof caption === "string" ? caption : "";
  const message = replyAs(ctx.store, ctx.user, chat, {
    text: captionText.trim() === "" ? `[${kind}]` : `[${kind}] ${captionText}`,
    mediaUrl: `${MEDIA_PREFIX}${encodeURIComponent(name)}`,
  });
  return ok({
    ...messageView(message),
    device_jid: device.jid,
    text: captionText,
    sender_name: ctx.user.full_name,
    sender_jid: device.jid,
    file_name: file.name,
    file_size: bytes.length,
  });
}

export function mediaRoutes({ http: router }) {
  const read = { permission: "org.chat.read" };
  for (const method of ["GET", "HEAD"]) {
    router.add(method, `${MEDIA_PREFIX}:name`, serveFile, read);
    router.add(method, `${MEDIA_PREFIX}:device/:file`, serveMessageMedia, read);
  }
  router.post("/api/wa/media", uploadMedia, { permission: "org.chat.reply" });
}
