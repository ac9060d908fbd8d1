export const FALLBACK_ERROR = "Terjadi kesalahan";

/** The text to show for a rejection: a text as it is, else the error's message. */
export function errorText(err) {
  if (typeof err === "string") return err;
  const message = err?.message;
  return typeof message === "string" && message !== "" ? message : FALLBACK_ERROR;
}
