// Two colleagues at their own PCs (each a host with its own folders and keyring, each signed in
// in its own browser): a supervisor assigns a chat, the agent hands it back, and each sees the
// other's steps live.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { PEOPLE, customerWrites, newPhone, openChat, useInboxSuite } from "../support/inbox.js";

describe("inbox: two colleagues", () => {
  const suite = useInboxSuite("inbox team", PEOPLE.owner);

  test("assigned by the supervisor, handed back by the agent, accepted live", async () => {
    await customerWrites(suite.sim, {
      phone: newPhone(),
      name: "Teddy Kusuma",
      text: "Minta diskon",
    });
    const yoga = await suite.second(PEOPLE.cs);
    const rina = suite.page;
    const bell = (count) => rina.getByRole("button", { name: `Notifikasi, ${count} baru` });
    await bell(3).waitFor();

    // Rina gives the queued chat to Yoga.
    const atRina = await openChat(rina, "Teddy Kusuma");
    const assignee = atRina.pane.getByRole("combobox", { name: "Tugaskan ke" });
    assert.equal(await assignee.inputValue(), "");
    await assignee.selectOption({ label: "Yoga Pratama" });
    await atRina.thread.getByText("Rina Kusumawati mengoper chat ke Yoga Pratama").waitFor();

    // Yoga's list shows it as his at once; he opens it and Rina sees him there.
    const atYoga = await openChat(yoga.page, "Teddy Kusuma");
    const yogaRow = atYoga.row("Teddy Kusuma");
    assert.match(await yogaRow.innerText(), /\bKamu\b/);
    await atRina.pane.getByText("👁 Yoga Pratama sedang melihat").waitFor();
    await atYoga.thread.getByText("Rina Kusumawati mengoper chat ke Yoga Pratama").waitFor();

    // Yoga asks Rina to take it over.
    await atYoga.pane.getByRole("button", { name: "Oper" }).click();
    const form = atYoga.pane.getByRole("dialog", { name: "Oper chat ke rekan" });
    await form
      .getByRole("combobox", { name: "Pilih rekan" })
      .selectOption({ label: "Rina Kusumawati" });
    await form.getByRole("textbox", { name: "Alasan" }).fill("Butuh persetujuan diskon");
    await form.getByRole("button", { name: "Kirim permintaan" }).click();
    await form.waitFor({ state: "detached" });
    const yogaStrip = atYoga.pane.getByRole("status").filter({ hasText: "menerima oper chat ini" });
    assert.match(await yogaStrip.innerText(), /^Menunggu Rina Kusumawati menerima oper chat ini/);

    // Rina, still in the chat, is asked there and by the bell.
    const rinaStrip = atRina.pane
      .getByRole("status")
      .filter({ hasText: "mengoper chat ini ke kamu" });
    assert.match(await rinaStrip.innerText(), /^Yoga Pratama mengoper chat ini ke kamu/);
    assert.match(await atRina.row("Teddy Kusuma").innerText(), /Dioper ke kamu/);
    await atRina.thread.locator("q", { hasText: "Butuh persetujuan diskon" }).waitFor();
    await bell(4).waitFor();
    await rinaStrip.getByRole("button", { name: "Terima" }).click();
    await rinaStrip.waitFor({ state: "detached" });
    assert.equal(await assignee.inputValue(), PEOPLE.owner.id);
    await atRina.thread.getByText("Rina Kusumawati menerima oper chat ini").waitFor();

    // On Yoga's side the chat is Rina's now: he may only write notes, which Rina sees live.
    await yogaStrip.waitFor({ state: "detached" });
    await atYoga.pane
      .getByText("Chat ini dipegang Rina Kusumawati. Kamu hanya bisa menulis catatan untuk tim.")
      .waitFor();
    assert.equal(await atYoga.mode("Balas").isDisabled(), true);
    await atYoga.input.fill("Pelanggan minta diskon 10%");
    await atYoga.input.press("Enter");
    const note = atRina.thread.getByRole("listitem", {
      name: "Catatan internal dari Yoga Pratama",
    });
    await note.getByText("Pelanggan minta diskon 10%").waitFor();
    assert.match(await yogaRow.innerText(), /Rina Kusumawati/);
  });
});
