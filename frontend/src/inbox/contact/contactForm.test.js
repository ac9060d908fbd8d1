import { describe, expect, it } from "vitest";
import { contactToSave, formFromContact, isDirty, phoneOfJid, splitTags } from "./contactForm.js";

const CONTACT = {
  name: "Sri Rahayu",
  email: "sri@mail.test",
  company: "",
  tags: ["vip", "grosir"],
  notes: "Suka batik tulis",
  custom: { kota: "Solo" },
  stats: { message_count: 12 },
};

describe("contact form", () => {
  it("is made from the contact, tags joined by a comma", () => {
    expect(formFromContact(CONTACT)).toEqual({
      name: "Sri Rahayu",
      email: "sri@mail.test",
      company: "",
      tags: "vip, grosir",
      notes: "Suka batik tulis",
    });
    expect(formFromContact(null)).toEqual({
      name: "",
      email: "",
      company: "",
      tags: "",
      notes: "",
    });
  });

  it.each([
    ["unchanged", {}, false],
    ["a new name", { name: "Sri R." }, true],
    ["an added tag", { tags: "vip, grosir, baru" }, true],
    ["notes with a trailing blank", { notes: "Suka batik tulis " }, true],
  ])("is dirty when %s: %s", (_, change, dirty) => {
    expect(isDirty({ ...formFromContact(CONTACT), ...change }, CONTACT)).toBe(dirty);
  });

  it.each([
    [" vip ,  grosir ", ["vip", "grosir"]],
    ["vip,,grosir", ["vip", "grosir"]],
    [" , ", []],
    ["", []],
  ])("splits the tags %j into %j", (text, tags) => {
    expect(splitTags(text)).toEqual(tags);
  });

  it("saves trimmed fields, notes as typed and the custom fields unchanged", () => {
    const form = {
      name: "  Sri  ",
      email: " sri@mail.test ",
      company: " CV Sri ",
      tags: " vip , , grosir ",
      notes: "  baris 1\n",
    };
    expect(contactToSave(form, "62811", CONTACT)).toEqual({
      phone: "62811",
      name: "Sri",
      email: "sri@mail.test",
      company: "CV Sri",
      tags: ["vip", "grosir"],
      notes: "  baris 1\n",
      custom: { kota: "Solo" },
    });
    expect(contactToSave(form, "62811", {}).custom).toEqual({});
  });

  it.each([
    ["6281234:12@s.whatsapp.net", "6281234"],
    ["6281234@s.whatsapp.net", "6281234"],
  ])("takes the phone of %s as %s", (jid, phone) => expect(phoneOfJid(jid)).toBe(phone));
});
