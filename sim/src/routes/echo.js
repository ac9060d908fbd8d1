import { HttpError, ok } from "../http/envelope.js";

// A generic echo for testing the host's generic calls: it answers what it received, with the
// payload's meta echoing the query so paged callers see it too. Needs a session like any route;
// the organisation header is reported, not checked.
const METHODS = ["get", "post", "put", "patch", "delete"];
// A sized answer for benchmarks: payload.data is a string of `size` bytes.
const MAX_BLOB_BYTES = 64 * 1024 * 1024;

async function describe(ctx) {
  const headers = [];
  for (let i = 0; i < ctx.req.rawHeaders.length; i += 2) {
    headers.push([ctx.req.rawHeaders[i], ctx.req.rawHeaders[i + 1]]);
  }
  const contentType = ctx.req.headers["content-type"] ?? "";
  const received = {
    method: ctx.method,
    path: ctx.path,
    query: ctx.rawQuery,
    headers,
    content_type: contentType,
    body: null,
    parts: null,
  };
  if (contentType.startsWith("multipart/form-data")) {
    const form = await new Response(ctx.rawBody, {
      headers: { "content-type": contentType },
    }).formData();
    received.parts = [];
    for (const [name, value] of form.entries()) {
      if (typeof value === "string") {
        received.parts.push({ name, value });
      } else {
        const bytes = Buffer.from(await value.arrayBuffer());
        received.parts.push({
          name,
          filename: value.name,
          size: bytes.length,
          text: bytes.toString("utf8"),
        });
      }
    }
  } else if (ctx.rawBody.length > 0) {
    received.body = ctx.rawBody.toString("utf8");
  }
  return received;
}

export function echoRoutes({ http: router }) {
  // An answer with no payload at all.
  router.get("/api/test/empty", () => ({
    status: 200,
    json: { code: "OK", message: "Berhasil", errors: {} },
  }));
  router.get("/api/test/blob", (ctx) => {
    const size = Number(ctx.query.get("size") ?? "0");
    if (!Number.isInteger(size) || size < 0 || size > MAX_BLOB_BYTES) {
      throw new HttpError(400, `size harus 0..${MAX_BLOB_BYTES}`);
    }
    return ok("x".repeat(size), { meta: { size } });
  });
  for (const method of METHODS) {
    router[method]("/api/test/echo", async (ctx) => {
      const received = await describe(ctx);
      return ok(received, { meta: { query: Object.fromEntries(ctx.query) } });
    });
  }
}
