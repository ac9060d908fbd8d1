import { describe, expect, it } from "vitest";
import { fillTemplate, notifBody, notifParams, notifTarget, notifTitle } from "./notif.js";

const notification = (i18n, params, extra = {}) => ({
  title: "Judul asli",
  body: "Isi asli",
  data: { i18n, params },
  ...extra,
});

describe("notification texts", () => {
  it.each([
    [
      "a dotted event type",
      notification("chat.hand-over.requested", { who: "Rina", room: "Bu Sri" }),
      "Ada chat dioper ke Anda",
      "Rina meminta Anda mengambil chat dengan Bu Sri.",
    ],
    [
      "a reason in the params",
      notification("chat.hand_over.declined", { who: "Dimas", room: "Pak Budi", reason: "x" }),
      "Oper chat ditolak",
      "Dimas menolak chat dengan Pak Budi. “x”",
    ],
    [
      "an empty reason",
      notification("chat_agent_requested", { room: "Ayu", reason: "" }),
      "Pelanggan minta agen",
      "Chat dengan Ayu butuh dibalas manusia.",
    ],
    [
      "a missing placeholder value",
      notification("chat.sla_breached", { minutes: 12 }),
      "Pelanggan menunggu",
      "Chat dengan {room} sudah menunggu balasan 12 menit.",
    ],
    [
      "placeholders in the title",
      notification("organization.invitation-accepted", { name: "Sari", org: "Toko", role: "Agen" }),
      "Sari bergabung ke Toko",
      "Sari menerima undangan Anda dan bergabung sebagai Agen.",
    ],
    ["an unknown event type", notification("billing.paid", {}), "Judul asli", "Isi asli"],
    ["no event type", { title: "T", body: "B" }, "T", "B"],
    ["a type that names an object key", notification("constructor", {}), "Judul asli", "Isi asli"],
  ])("for %s", (_, n, title, body) => {
    expect(notifTitle(n)).toBe(title);
    expect(notifBody(n)).toBe(body);
  });

  it("writes dates out in Indonesian, local time, with the zone for start and end", () => {
    const n = notification("announcement.maintenance", {
      title: "Upgrade",
      date: "2025-03-05T20:00:00Z",
      start: "2025-03-05T15:00:00Z",
      end: "2025-03-05T17:30:00Z",
      other: "2025-03-05T15:00:00Z",
    });
    expect(notifParams(n)).toEqual({
      title: "Upgrade",
      date: "6 Maret 2025",
      start: "5 Mar, 22.00 WIB",
      end: "6 Mar, 00.30 WIB",
      other: "2025-03-05T15:00:00Z",
    });
    expect(notifBody(n)).toBe(
      "Pelaso akan maintenance pada 5 Mar, 22.00 WIB – 6 Mar, 00.30 WIB. Layanan mungkin tidak tersedia sementara.",
    );
    // The params themselves are left alone.
    expect(n.data.params.start).toBe("2025-03-05T15:00:00Z");
  });

  it("fillTemplate keeps unknown placeholders and fills zero", () => {
    expect(fillTemplate("{room} {minutes}", { minutes: 0, room: null })).toBe("{room} 0");
  });
});

describe("notifTarget", () => {
  const target = (url) => notifTarget({ data: { url } });
  it.each([
    ["no address", undefined, null],
    ["an empty address", "", null],
    ["a number", 7, null],
    [
      "a chat address",
      "https://app.pelaso.id/app/chats?device=628111%40s.whatsapp.net&phone=62812&chat=62812%40s.whatsapp.net",
      {
        kind: "chat",
        device_jid: "628111@s.whatsapp.net",
        phone: "62812",
        chat_jid: "62812@s.whatsapp.net",
      },
    ],
    [
      "a chat address without query",
      "/app/chats",
      { kind: "chat", device_jid: "", phone: "", chat_jid: "" },
    ],
    [
      "automation before flows",
      "/app/flows/automation/3",
      { kind: "section", section: "automation" },
    ],
    ["flows alone", "/app/flows/3", { kind: "section", section: "automation" }],
    ["ai inside a longer segment", "/app/aisles", { kind: "section", section: "ai" }],
    ["campaigns before ai", "/app/campaigns/ai-copy", { kind: "section", section: "campaigns" }],
    ["the story feed", "/app/story-feed", { kind: "section", section: "stories" }],
    ["the dashboard", "/dashboard?range=7d", { kind: "section", section: "reports" }],
    ["connections", "/settings/connections#hooks", { kind: "section", section: "connections" }],
    ["a page the desktop lacks", "/app/billing", null],
    ["a chats word inside the path", "/app/chats/5", null],
  ])("of %s", (_, url, expected) => {
    expect(target(url)).toEqual(expected);
  });
});
