// The service's answer format: {code, message, payload: {data, meta}, errors}.
// Failures carry no payload; `errors` maps a field to its messages.

const DEFAULT_MESSAGES = {
  400: "Permintaan tidak valid",
  401: "Unauthenticated.",
  403: "Akses ditolak",
  404: "Data tidak ditemukan",
  405: "Metode tidak diizinkan",
  409: "Data bentrok dengan data lain",
  413: "Ukuran data terlalu besar",
  422: "Data yang diberikan tidak valid.",
  429: "Terlalu banyak permintaan, coba lagi nanti",
  500: "Terjadi kesalahan pada server",
  502: "Server sedang tidak dapat dihubungi",
  503: "Layanan sedang dalam pemeliharaan",
};

const DEFAULT_CODES = {
  400: "BAD_REQUEST",
  401: "UNAUTHENTICATED",
  403: "FORBIDDEN",
  404: "NOT_FOUND",
  405: "METHOD_NOT_ALLOWED",
  409: "CONFLICT",
  413: "PAYLOAD_TOO_LARGE",
  422: "VALIDATION_ERROR",
  429: "TOO_MANY_REQUESTS",
};

export function defaultMessage(status) {
  if (DEFAULT_MESSAGES[status]) return DEFAULT_MESSAGES[status];
  if (status >= 500) return DEFAULT_MESSAGES[500];
  if (status >= 400) return "Permintaan gagal";
  return "Berhasil";
}

function defaultCode(status) {
  if (status < 400) return "OK";
  return DEFAULT_CODES[status] ?? (status >= 500 ? "SERVER_ERROR" : "ERROR");
}

export function ok(data, { meta = null, status = 200, message = "Berhasil", code = "OK" } = {}) {
  return { status, json: { code, message, payload: { data, meta }, errors: {} } };
}

export function fail(
  status,
  message = defaultMessage(status),
  { code = defaultCode(status), errors = {} } = {},
) {
  return { status, json: { code, message, errors } };
}

// Thrown anywhere in a handler to answer with a failure envelope.
export class HttpError extends Error {
  constructor(status, message = defaultMessage(status), options = {}) {
    super(message);
    this.status = status;
    this.options = options;
  }

  toReply() {
    return fail(this.status, this.message, this.options);
  }
}

export function validationError(errors) {
  return new HttpError(422, DEFAULT_MESSAGES[422], { errors });
}
