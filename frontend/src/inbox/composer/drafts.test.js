import { describe, expect, it } from "vitest";
import { draftFor, draftsByChat, keepDraft } from "./drafts.js";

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
});
