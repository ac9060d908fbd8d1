import { describe, expect, it } from "vitest";
import { assignmentText, chatSnippet, stripMediaPrefix } from "./text.js";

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
