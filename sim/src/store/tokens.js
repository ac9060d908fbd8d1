import { randomBytes } from "node:crypto";

function drawUntil(draw, accept) {
  for (;;) {
    const token = draw();
    if (accept(token)) return token;
  }
}

// Session tokens are opaque base64url text; always holding "-" and "_" keeps
// clients honest about treating them as opaque.
export function sessionToken() {
  return drawUntil(
    () => randomBytes(32).toString("base64url"),
    (t) => t.includes("-") && t.includes("_"),
  );
}

// Feed tokens travel in a query string. They use standard base64 with "+",
// "/" and "=" padding on purpose, so a client that forgets to escape them fails.
export function feedToken() {
  return drawUntil(
    () => randomBytes(31).toString("base64"),
    (t) => t.includes("+") && t.includes("/") && t.endsWith("="),
  );
}
