import { describe, expect, it, vi } from "vitest";
import { attachmentName, sendAttachments, withPaths } from "./attachments.js";

describe("attachments", () => {
  it.each([
    ["/tmp/pelaso-chat-paste/1700000000000-tempel-1.png", "tempel-1.png"],
    ["/home/sari/Dokumen/nota.pdf", "nota.pdf"],
    ["C:\\Users\\sari\\2024-laporan.xlsx", "laporan.xlsx"],
    ["/home/sari/2024", "2024"],
  ])("%s shows as %s", (path, name) => expect(attachmentName(path)).toBe(name));

  it("adds paths without duplicates", () => {
    expect(withPaths(["/a", "/b"], ["/b", "/c", "", "/c"])).toEqual(["/a", "/b", "/c"]);
  });

  it("sends the caption with the first file only and stops at a failure", async () => {
    const sendOne = vi.fn(async (path) => {
      if (path === "/2") throw new Error("terlalu besar");
      return { id: path };
    });
    const sent = vi.fn();
    const result = await sendAttachments(["/1", "/2", "/3"], "ini notanya", sendOne, sent);
    expect(sendOne.mock.calls).toEqual([
      ["/1", "ini notanya"],
      ["/2", ""],
    ]);
    expect(sent.mock.calls).toEqual([["/1", { id: "/1" }]]);
    expect(result.error.message).toBe("terlalu besar");
    expect(result.remaining).toEqual(["/2", "/3"]);
  });

  it("keeps the caption for the next try when the first file fails", async () => {
    const sendOne = vi.fn().mockRejectedValue(new Error("x"));
    const result = await sendAttachments(["/1", "/2"], "cap", sendOne, vi.fn());
    expect(sendOne).toHaveBeenCalledTimes(1);
    expect(result.remaining).toEqual(["/1", "/2"]);
  });
});
