// Files pasted into the composer are staged by the host under a usable name.

/** "png" from "image/png", "jpg" for JPEG, "bin" when the type is unknown. */
export function fileExtension(mime) {
  const subtype =
    String(mime ?? "")
      .split("/")[1]
      ?.split(";")[0]
      .trim() ?? "";
  if (subtype === "") return "bin";
  return subtype === "jpeg" ? "jpg" : subtype;
}

/**
 * The name a pasted file is staged under: its own, unless it has none or is the generic
 * "image.png" of a screenshot, which become "tempel-" and the time in milliseconds.
 */
export function pastedFileName(file, now = Date.now()) {
  const name = file?.name ?? "";
  if (name !== "" && name !== "image.png") return name;
  return `tempel-${now}.${fileExtension(file?.type)}`;
}

/** A file's content as Base64 (without the data-URL head). */
export function readBase64(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result).replace(/^[^,]*,/, ""));
    reader.onerror = () => reject(reader.error ?? new Error("File tidak bisa dibaca"));
    reader.readAsDataURL(file);
  });
}
