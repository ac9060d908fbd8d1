import { HttpError } from "./envelope.js";

// Splits the request target by hand: `new URL` would read "//x/y" as a host.
export function splitTarget(target) {
  const at = target.indexOf("?");
  if (at < 0) return { path: target, rawQuery: "" };
  return { path: target.slice(0, at), rawQuery: target.slice(at + 1) };
}

// The whole body. Past `limit` the rest is read and dropped, so the client
// still gets an answer.
export function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on("data", (chunk) => {
      size += chunk.length;
      if (size <= limit) chunks.push(chunk);
    });
    req.on("end", () =>
      size > limit ? reject(new HttpError(413)) : resolve(Buffer.concat(chunks)),
    );
    req.on("error", reject);
  });
}

// The request body as JSON; an empty body reads as an empty object.
export function readJson(ctx) {
  const text = ctx.rawBody.toString("utf8").trim();
  if (text === "") return {};
  try {
    return JSON.parse(text);
  } catch {
    throw new HttpError(400, "Format JSON tidak valid");
  }
}

export function bearerToken(req) {
  const header = req.headers.authorization ?? "";
  const match = /^Bearer\s+(\S+)\s*$/i.exec(header);
  return match ? match[1] : null;
}

export function isLoopback(address) {
  return address === "127.0.0.1" || address === "::1" || address === "::ffff:127.0.0.1";
}
