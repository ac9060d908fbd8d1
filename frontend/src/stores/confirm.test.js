import { describe, expect, it } from "vitest";
import { askConfirm, closeConfirm, confirmStore } from "./confirm.js";

describe("askConfirm", () => {
  it.each([
    ["agreeing", true],
    ["refusing", false],
  ])("fills the dialog and resolves with the answer when %s", async (_, answer) => {
    const asked = askConfirm({ title: "Matikan relay?", ok: "Matikan", danger: true });
    expect(confirmStore).toMatchObject({
      open: true,
      title: "Matikan relay?",
      body: "",
      ok: "Matikan",
      danger: true,
    });
    closeConfirm(answer);
    await expect(asked).resolves.toBe(answer);
    expect(confirmStore.open).toBe(false);
    expect(confirmStore.resolve).toBeNull();
  });

  it("starts from the defaults each time", async () => {
    const first = askConfirm({
      title: "Hapus?",
      body: "Tidak bisa dibatalkan.",
      ok: "Hapus",
      danger: true,
    });
    closeConfirm(true);
    await first;
    const second = askConfirm({ title: "Keluar?" });
    expect(confirmStore).toMatchObject({ body: "", ok: "Ya", danger: false });
    closeConfirm(false);
    await second;
  });

  it("answers an earlier question with no when a second one opens", async () => {
    const first = askConfirm({ title: "Satu?" });
    const second = askConfirm({ title: "Dua?" });
    await expect(first).resolves.toBe(false);
    expect(confirmStore.title).toBe("Dua?");
    closeConfirm(true);
    await expect(second).resolves.toBe(true);
  });
});
