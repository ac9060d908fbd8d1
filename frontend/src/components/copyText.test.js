import { afterEach, expect, it, vi } from "vitest";
import { toastList } from "../stores/toast.js";
import { copyText } from "./copyText.js";

afterEach(() => {
  toastList.splice(0);
  vi.unstubAllGlobals();
});

it.each([
  ["copied", () => Promise.resolve(), undefined, { kind: "ok", text: "Disalin" }],
  [
    "copied, own message",
    () => Promise.resolve(),
    "Nomor disalin",
    { kind: "ok", text: "Nomor disalin" },
  ],
])("reports a text %s", async (_, writeText, message, toast) => {
  const clipboard = { writeText: vi.fn(writeText) };
  vi.stubGlobal("navigator", { ...navigator, clipboard });
  await copyText("6281234567890", message);
  expect(clipboard.writeText).toHaveBeenCalledWith("6281234567890");
  expect(toastList.map(({ kind, text }) => ({ kind, text }))).toEqual([toast]);
});

it("turns a clipboard that refuses into an error toast", async () => {
  vi.stubGlobal("navigator", {
    ...navigator,
    clipboard: { writeText: () => Promise.reject(new Error("x")) },
  });
  document.execCommand = () => false;
  await copyText("halo");
  expect(toastList.map(({ kind, text }) => ({ kind, text }))).toEqual([
    { kind: "error", text: "tidak bisa menyalin ke papan klip" },
  ]);
});
