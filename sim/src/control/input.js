import { HttpError } from "../http/envelope.js";

// Reading and checking control API bodies. Failures answer 400 {error}.
export function controlBody(ctx) {
  const text = ctx.rawBody.toString("utf8").trim();
  if (text === "") return {};
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    throw new HttpError(400, "body is not JSON");
  }
  if (!value || typeof value !== "object" || Array.isArray(value)) {
    throw new HttpError(400, "body must be a JSON object");
  }
  return value;
}

export function optionalInteger(body, key, { min = 0, max = Number.MAX_SAFE_INTEGER } = {}) {
  const value = body[key];
  if (value === undefined) return undefined;
  if (!Number.isInteger(value) || value < min || value > max) {
    throw new HttpError(400, `${key} must be a whole number from ${min} to ${max}`);
  }
  return value;
}

export function requiredInteger(body, key, range) {
  const value = optionalInteger(body, key, range);
  if (value === undefined) throw new HttpError(400, `${key} is required`);
  return value;
}

export function optionalString(body, key) {
  const value = body[key];
  if (value !== undefined && typeof value !== "string")
    throw new HttpError(400, `${key} must be a string`);
  return value;
}

export function requiredPath(body) {
  const path = optionalString(body, "path");
  if (!path || !path.startsWith("/"))
    throw new HttpError(400, 'path is required and starts with "/"');
  return path;
}

export function optionalMethod(body) {
  return optionalString(body, "method")?.toUpperCase();
}

export function optionalTimes(body) {
  return optionalInteger(body, "times", { min: 1 });
}

export function optionalBoolean(body, key) {
  const value = body[key];
  if (value !== undefined && typeof value !== "boolean") {
    throw new HttpError(400, `${key} must be true or false`);
  }
  return value;
}
