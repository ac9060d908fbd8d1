import { describe, expect, it } from "vitest";
import { chatKey, clearDrafts, draftFor, draftsByChat, keepDraft } from "./drafts.js";

describe("drafts", () => {
  it("keeps one draft per chat and forgets an emptied one", () => {
    keepDraft("a@s.whatsapp.net", "halo");
    keepDraft("b@s.whatsapp.net", "apa kabar");
    expect(draftFor("a@s.whatsapp.net")).toBe("halo");
    expect(draftFor("b@s.whatsapp.net")).toBe("apa kabar");
    keepDraft("a@s.whatsapp.net", "");
    expect(draftsByChat.has("a@s.whatsapp.net")).toBe(false);
    expect(draftFor("a@s.whatsapp.net")).toBe("");
    expect(draftFor("c@s.whatsapp.net")).toBe("");
  });

  it("keeps a customer's draft to one organisation and number, and forgets all at once", () => {
    const customer = "6281@s.whatsapp.net";
    keepDraft(chatKey(1, "62800@s.whatsapp.net", customer), "ongkir ke Solo 18 rb");
    for (const [org, device] of [
      [2, "62800@s.whatsapp.net"],
      [1, "62899@s.whatsapp.net"],
    ]) {
      expect(draftFor(chatKey(org, device, customer))).toBe("");
    }
    expect(draftFor(chatKey("1", "62800@s.whatsapp.net", customer))).toBe("ongkir ke Solo 18 rb");
    clearDrafts();
    expect(draftsByChat.size).toBe(0);
  });
});
