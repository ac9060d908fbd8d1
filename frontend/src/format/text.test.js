import { describe, expect, it } from "vitest";
import { chatName } from "./jid.js";
import { assignmentText, chatSnippet, stripMediaPrefix, withoutDirectionControls } from "./text.js";

describe("chatSnippet", () => {
  it.each([
    ["an image tag alone", "[image]", "📷 Foto"],
    ["a document with a caption", "[document] Invoice Maret.pdf", "📄 Dokumen · Invoice Maret.pdf"],
    ["a plain text", "Kak, masih ada stok?", "Kak, masih ada stok?"],
    ["a caption of two lines", "[video] Unboxing\nbagian kedua", "🎥 Video · Unboxing"],
    ["a tag with the caption on the next line", "[audio]\ncatatan", "🎤 Audio"],
    ["a sticker", "[sticker]", "Stiker"],
    ["an unknown bracket word", "[promo] diskon 10%", "[promo] diskon 10%"],
    ["a tag not at the start", "lihat [image]", "lihat [image]"],
    ["no text", undefined, ""],
  ])("of %s", (_, last_text, expected) => {
    expect(chatSnippet({ last_text })).toBe(expected);
  });
});

it.each([
  ["[image] foto produk", "foto produk"],
  ["[image]  dua spasi", " dua spasi"],
  ["[sticker]", ""],
  ["tanpa tag", "tanpa tag"],
])("stripMediaPrefix(%j) is %j", (text, expected) => {
  expect(stripMediaPrefix(text)).toBe(expected);
});

describe("assignmentText", () => {
  const note = (fields) => ({
    kind: "assign",
    user_name: "Rina",
    assignee_name: "Dimas",
    assignee_id: 2,
    ...fields,
  });
  it.each([
    ["removed", {}, "Akses Rina dicabut, chat kembali ke antrean"],
    ["auto", {}, "Otomatis di-assign ke Dimas"],
    ["reply", {}, "Dimas mengambil chat ini dengan membalas"],
    ["requested", {}, "Rina meminta Dimas mengambil chat ini"],
    ["accepted", {}, "Dimas menerima oper chat ini"],
    ["declined", {}, "Dimas menolak oper chat ini"],
    ["canceled", {}, "Oper ke Dimas dibatalkan"],
    ["expired", {}, "Oper ke Dimas kedaluwarsa karena tidak dijawab"],
    ["manual", {}, "Rina mengoper chat ke Dimas"],
    ["manual", { assignee_id: null, assignee_name: "" }, "Rina mengembalikan chat ke antrean"],
    [
      "requested",
      { user_name: "", assignee_name: "" },
      "Mantan anggota meminta Mantan anggota mengambil chat ini",
    ],
  ])("via %s %j", (via, fields, expected) => {
    expect(assignmentText(note({ via, ...fields }))).toBe(expected);
  });
});

describe("direction controls in what the page shows", () => {
  it.each([
    ["an override that turns a file name around", "\u202Egnp.exe\u202C", "gnp.exe"],
    ["a name ending in an override", "Hacker\u202E", "Hacker"],
    ["isolates and embeddings", "\u2066a\u2069 \u202Ab\u202C \u2067c\u2068", "a b c"],
    ["right-to-left text itself stays", "مرحبا بك", "مرحبا بك"],
    ["marks stay", "a\u200Fb", "a\u200Fb"],
  ])("%s", (_, text, shown) => {
    expect(withoutDirectionControls(text)).toBe(shown);
    expect(stripMediaPrefix(`[document] ${text}`)).toBe(shown);
    expect(chatSnippet({ last_text: text })).toBe(shown);
    expect(chatName({ name: text, chat_jid: "62812@s.whatsapp.net" })).toBe(shown);
  });

  it("falls back to the number for a name made only of controls", () => {
    expect(chatName({ name: "\u202E\u202C", chat_jid: "62812@s.whatsapp.net" })).toBe("+62812");
  });
});
