import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost.js";

afterEach(removeFakeHost);

describe("saving files", () => {
  it.each([
    ["written", () => true, [{ kind: "ok", text: "CSV disimpan" }]],
    ["cancelled", () => false, []],
    [
      "failing",
      () => {
        throw "disk penuh";
      },
      [{ kind: "error", text: "disk penuh" }],
    ],
  ])("saveCsv when the file is %s", async (_, SaveText, toasts) => {
    const host = installFakeHost({ SaveText });
    const { saveCsv } = await import("./files.js");
    const { toastList } = await import("../stores/toast.js");
    await saveCsv("laporan.csv", [["a", "=b"]]);
    expect(host.calls[0].args).toEqual(["laporan.csv", "\uFEFFa,'=b"]);
    expect(toastList.map(({ kind, text }) => ({ kind, text }))).toEqual(toasts);
  });
});
