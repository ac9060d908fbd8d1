// Writes a handler's reply: {status, json} or {status, body, contentType}, with
// optional extra `headers`. A handler that wrote the answer itself returns nothing.
export function sendReply(res, reply) {
  if (!reply || res.headersSent || res.writableEnded) return;
  let body;
  let contentType;
  if ("json" in reply) {
    body = JSON.stringify(reply.json);
    contentType = "application/json";
  } else {
    body = reply.body ?? "";
    contentType = reply.contentType ?? "text/plain; charset=utf-8";
  }
  res.writeHead(reply.status, {
    "Content-Type": contentType,
    "Content-Length": Buffer.byteLength(body),
    ...reply.headers,
  });
  res.end(body);
}

export function jsonReply(status, value) {
  return { status, json: value };
}
