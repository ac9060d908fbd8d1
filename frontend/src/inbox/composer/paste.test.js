import { describe, expect, it } from "vitest";
import { pastedFileName, readBase64 } from "./paste.js";

describe("pastedFileName", () => {
  it.each([
    [{ name: "", type: "image/png" }, "tempel-1700000000000.png"],
    [{ name: "image.png", type: "image/png" }, "tempel-1700000000000.png"],
    [{ name: "", type: "image/jpeg" }, "tempel-1700000000000.jpg"],
    [{ name: "", type: "" }, "tempel-1700000000000.bin"],
    [{ name: "nota.pdf", type: "application/pdf" }, "nota.pdf"],
  ])("%j is staged as %s", (file, name) => {
    expect(pastedFileName(file, 1700000000000)).toBe(name);
  });

  it("reads a file as plain Base64", async () => {
    expect(await readBase64(new File(["halo"], "a.txt", { type: "text/plain" }))).toBe("aGFsbw==");
  });
});
