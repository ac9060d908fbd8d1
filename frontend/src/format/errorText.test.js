import { describe, expect, it } from "vitest";
import { errorText } from "./errorText.js";

describe("errorText", () => {
  it.each([
    ["a text", "permintaan gagal (HTTP 500)", "permintaan gagal (HTTP 500)"],
    ["an empty text", "", ""],
    [
      "an Error",
      new Error("sesi berakhir, silakan login lagi"),
      "sesi berakhir, silakan login lagi",
    ],
    ["an Error without message", new Error(), "Terjadi kesalahan"],
    ["an object with a message", { message: "gagal" }, "gagal"],
    ["null", null, "Terjadi kesalahan"],
    ["undefined", undefined, "Terjadi kesalahan"],
    ["a number", 42, "Terjadi kesalahan"],
  ])("of %s", (_, value, expected) => {
    expect(errorText(value)).toBe(expected);
  });
});
