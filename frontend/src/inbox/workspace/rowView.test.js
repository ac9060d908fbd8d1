import { describe, expect, it } from "vitest";
import { chatRowView, rowName } from "./rowView.js";

const ME = 4;
const chat = (fields = {}) => ({
  chat_jid: "6281234@s.whatsapp.net",
  name: "Sari",
  last_text: "halo kak",
  unread_count: 0,
  ...fields,
});
const named = (fields, ctx = {}) => rowName(chatRowView(chat(fields), { meId: ME, ...ctx }));

describe("rowName", () => {
  it.each([
    ["the contact and the preview", {}, {}, "Sari, halo kak"],
    ["the number when the chat has no name", { name: "" }, {}, "+6281234, halo kak"],
    ["direction controls stripped", { name: "\u202eSari\u202c" }, {}, "Sari, halo kak"],
    ["the contact alone without a message", { last_text: "" }, {}, "Sari"],
    ["an own message", { last_from_me: true }, {}, "Sari, Kamu: halo kak"],
    ["no empty preview after an own message", { last_from_me: true, last_text: "" }, {}, "Sari"],
    ["a media message", { last_text: "[image] katalog" }, {}, "Sari, 📷 Foto · katalog"],
    [
      "the count after the contact, not capped",
      { unread_count: 150 },
      {},
      "Sari, 150 belum dibaca, halo kak",
    ],
    [
      "who types in place of the preview",
      {},
      { viewers: [{ name: "Yoga", typing: true }] },
      "Sari, Yoga mengetik…",
    ],
    [
      "who looks",
      {},
      { viewers: [{ name: "Yoga" }, { name: "Rina" }] },
      "Sari, halo kak, Yoga, Rina sedang melihat",
    ],
    [
      "pin, failed send, a hand-over to me, labels and my assignment",
      {
        pinned_at: "2025-03-05T10:00:00Z",
        transfer_to: ME,
        labels: ["vip", "grosir"],
        assignee_id: ME,
      },
      { sendFailed: true },
      "Sari, halo kak, Disematkan, Gagal terkirim, Dioper ke kamu, vip, grosir, dipegang Kamu",
    ],
    [
      "a hand-over to someone else and an unknown assignee",
      { transfer_to: 9, assignee_id: 8 },
      { members: { 9: "Yoga" } },
      "Sari, halo kak, Menunggu oper, dipegang Agen lain",
    ],
    [
      "the SLA badge with its tooltip",
      {},
      { overdue: 0, slaMinutes: 15 },
      "Sari, 0 mnt, Melewati SLA 15 menit, halo kak",
    ],
  ])("%s", (_, fields, ctx, name) => {
    expect(named(fields, ctx)).toBe(name);
  });

  it("gives the time as the row shows it", () => {
    const now = new Date(2025, 2, 5, 15, 0);
    const at = new Date(2025, 2, 5, 9, 41).toISOString();
    expect(named({ last_message_at: at }, { now })).toBe("Sari, 09.41, halo kak");
    const yesterday = new Date(2025, 2, 4, 9, 41).toISOString();
    expect(named({ last_message_at: yesterday }, { now })).toBe("Sari, Kemarin, halo kak");
  });
});
