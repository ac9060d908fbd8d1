import { fail, HttpError, ok, validationError } from "../http/envelope.js";
import { bearerToken, readJson } from "../http/request.js";
import { tokenPair } from "../store/sessions.js";
import { userByEmail } from "../store/queries.js";
import { userView } from "../views/user.js";

const WRONG_CREDENTIALS = "Email atau password salah";
const REFRESH_REFUSED = "Sesi tidak valid atau sudah berakhir, silakan login kembali";
const EMAIL_FORMAT = /^[^\s@]+@[^\s@]+$/;

function credentialErrors(body) {
  const errors = {};
  if (typeof body.email !== "string" || body.email === "") {
    errors.email = ["Email wajib diisi."];
  } else if (!EMAIL_FORMAT.test(body.email)) {
    errors.email = ["Format email tidak valid."];
  }
  if (typeof body.password !== "string" || body.password === "") {
    errors.password = ["Password wajib diisi."];
  }
  return errors;
}

function authenticate(ctx) {
  const parsed = readJson(ctx);
  const body = parsed && typeof parsed === "object" && !Array.isArray(parsed) ? parsed : {};
  const errors = credentialErrors(body);
  if (Object.keys(errors).length > 0) throw validationError(errors);

  const user = userByEmail(ctx.store.db, body.email);
  if (!user || user.password !== body.password) {
    throw new HttpError(401, WRONG_CREDENTIALS, { code: "INVALID_CREDENTIALS" });
  }
  const session = ctx.store.sessions.open(user.id);
  return ok(
    { tokens: tokenPair(session, ctx.store.config), ...userView(user) },
    { message: "Login berhasil" },
  );
}

// Tests can make the next refreshes misbehave; see the control API.
function misbehavingRefresh(rule) {
  const status = rule.status ?? 200;
  if (rule.mode === "invalid") {
    return {
      status,
      body: "<html><body><h1>Bad Gateway</h1></body></html>",
      contentType: "text/html",
    };
  }
  if (rule.mode === "nopayload") {
    return { status, json: { code: "OK", message: "Berhasil", errors: {} } };
  }
  if (rule.mode === "status" && status >= 400) {
    return status === 401
      ? fail(401, REFRESH_REFUSED, { code: "INVALID_REFRESH_TOKEN" })
      : fail(status);
  }
  return null;
}

function refresh(ctx) {
  const rule = ctx.store.behaviours.takeRefresh();
  const odd = rule && misbehavingRefresh(rule);
  if (odd) return odd;

  const token = bearerToken(ctx.req);
  const session = token && ctx.store.sessions.rotate(token);
  if (!session) throw new HttpError(401, REFRESH_REFUSED, { code: "INVALID_REFRESH_TOKEN" });
  return ok(
    { tokens: tokenPair(session, ctx.store.config) },
    { status: rule?.status ?? 200, message: "Token berhasil diperbarui" },
  );
}

function logout(ctx) {
  ctx.store.sessions.close(ctx.session);
  return ok(null, { message: "Logout berhasil" });
}

function wsToken(ctx) {
  const token = ctx.store.sessions.issueFeedToken(ctx.session);
  const expiresIn = Math.round(ctx.store.config.feedTtlMs / 1000);
  return ok({ access_token: token, expires_in: expiresIn });
}

export function authRoutes({ http: router }) {
  router.post("/api/auth/authenticate", authenticate, { auth: false });
  router.post("/api/auth/refresh", refresh, { auth: false });
  router.post("/api/auth/logout", logout);
  router.post("/api/auth/ws-token", wsToken);
}
