import { describe, expect, it } from "vitest";
import { linkParts } from "./links.js";

const links = (text) => linkParts(text).filter((p) => p.href);

describe("linkParts", () => {
  it.each([
    ["a plain address", "lihat https://toko.id/katalog", ["https://toko.id/katalog"]],
    ["http and a query", "http://a.id/x?y=1&z=2#top ok", ["http://a.id/x?y=1&z=2#top"]],
    ["a sentence's full stop", "Cek https://toko.id.", ["https://toko.id"]],
    [
      "a comma and a question",
      "https://a.id/p, atau https://b.id?",
      ["https://a.id/p", "https://b.id"],
    ],
    ["brackets around it", "(https://toko.id/promo)", ["https://toko.id/promo"]],
    [
      "a bracket of its own",
      "https://id.wikipedia.org/wiki/Batik_(kain)",
      ["https://id.wikipedia.org/wiki/Batik_(kain)"],
    ],
    ["upper-case scheme, kept as written", "HTTPS://Toko.ID/A", ["HTTPS://Toko.ID/A"]],
    ["two in a row", "https://a.id\nhttps://b.id", ["https://a.id", "https://b.id"]],
  ])("links %s", (_, text, expected) => {
    expect(links(text).map((p) => p.href)).toEqual(expected);
  });

  it.each([
    ["javascript:", "javascript:alert(1)"],
    ["a data address", "data:text/html,<b>x</b>"],
    ["another scheme", "ftp://files.toko.id file://etc/passwd"],
    ["a look-alike scheme", "һttps://toko.id"],
    ["a scheme inside a word", "xhttps://toko.id"],
    ["no host", "https:// atau http:///x"],
    ["a mail address", "cs@https://toko.id"],
  ])("leaves %s as text", (_, text) => {
    expect(links(text)).toEqual([]);
    expect(
      linkParts(text)
        .map((p) => p.text)
        .join(""),
    ).toBe(text);
  });

  it("keeps every character of the text, in order", () => {
    const text = "Halo! Katalog: https://toko.id/k (baru), ongkir di http://o.id.";
    const parts = linkParts(text);
    expect(parts.map((p) => p.text).join("")).toBe(text);
    expect(parts.filter((p) => p.href).map((p) => p.text)).toEqual([
      "https://toko.id/k",
      "http://o.id",
    ]);
  });
});
