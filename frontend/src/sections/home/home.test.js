import { describe, expect, it } from "vitest";
import {
  campaignProgress,
  collectWaiting,
  greeting,
  homeDate,
  runningCampaigns,
  waitedSeconds,
} from "./home.js";

const NOW = new Date("2026-03-20T10:00:00+07:00");
const DAY = 86_400_000;
const ago = (ms) => new Date(NOW.getTime() - ms).toISOString();
const chat = (jid, waited, extra = {}) => ({ chat_jid: jid, waiting_since: ago(waited), ...extra });

describe("greeting", () => {
  it.each([
    ["10:59", "Selamat pagi"],
    ["11:00", "Selamat siang"],
    ["14:59", "Selamat siang"],
    ["15:00", "Selamat sore"],
    ["18:00", "Selamat malam"],
    ["00:30", "Selamat pagi"],
  ])("at %s reads %s", (time, words) => {
    expect(greeting(new Date(`2026-03-20T${time}:00`), {})).toBe(words);
  });

  it.each([
    [{ first_name: "Rina", full_name: "Rina K", email: "r@x" }, "Selamat pagi, Rina"],
    [{ first_name: "", full_name: "Rina K", email: "r@x" }, "Selamat pagi, Rina K"],
    [{ email: "r@x" }, "Selamat pagi, r@x"],
  ])("names the user by the first of their names", (user, text) => {
    expect(greeting(new Date("2026-03-20T08:00:00"), user)).toBe(text);
  });

  it("writes the date with capitals", () => {
    expect(homeDate(new Date("2026-03-20T08:00:00"))).toBe("Jumat, 20 Maret");
  });
});

describe("collectWaiting", () => {
  it("keeps the six oldest of the week across numbers and counts the older ones", () => {
    const a = [chat("old1", 9 * DAY), ...[7, 5, 3, 1].map((h) => chat(`a${h}`, h * 3600_000))];
    const b = [chat("old2", 8 * DAY), ...[6, 4, 2, 0.5].map((h) => chat(`b${h}`, h * 3600_000))];
    const got = collectWaiting(
      [
        { device_jid: "A", chats: a },
        { device_jid: "B", chats: b },
      ],
      NOW,
    );
    expect(got.recent.map((c) => c.chat_jid)).toEqual(["a7", "b6", "a5", "b4", "a3", "b2"]);
    expect(got.recent[0].device_jid).toBe("A");
    expect(got).toMatchObject({ older: 2, olderMore: false, failed: 0 });
  });

  it("falls back to the last message time and drops chats without either", () => {
    const got = collectWaiting(
      [
        {
          device_jid: "A",
          chats: [
            { chat_jid: "x", waiting_since: null, last_message_at: ago(3600_000) },
            { chat_jid: "y", waiting_since: null, last_message_at: null },
          ],
        },
      ],
      NOW,
    );
    expect(got.recent.map((c) => c.chat_jid)).toEqual(["x"]);
  });

  it("a full page of old chats is a lower bound, not proof that nothing recent waits", () => {
    const full = Array.from({ length: 200 }, (_, i) => chat(`o${i}`, (30 - i / 10) * DAY));
    const mixed = [...full.slice(0, 199), chat("new", 3600_000)];
    const cases = [
      [full, { older: 200, olderMore: true }],
      [mixed, { older: 199, olderMore: false }],
      [full.slice(0, 199), { older: 199, olderMore: false }],
    ];
    for (const [chats, expected] of cases) {
      expect(collectWaiting([{ device_jid: "A", chats }], NOW)).toMatchObject(expected);
    }
  });

  it("counts numbers whose list failed instead of reading them as empty", () => {
    const got = collectWaiting(
      [
        { device_jid: "A", error: "permintaan gagal (HTTP 500)" },
        { device_jid: "B", chats: [] },
      ],
      NOW,
    );
    expect(got).toMatchObject({ recent: [], older: 0, failed: 1 });
  });

  it("never gives a negative wait", () => {
    expect(waitedSeconds(chat("x", -60_000), NOW)).toBe(0);
    expect(waitedSeconds(chat("x", 90_000), NOW)).toBe(90);
  });
});

describe("campaigns", () => {
  it("keeps the running states and measures progress by what is no longer pending", () => {
    const list = ["running", "scheduled", "paused", "done", "cancelled"].map((status, id) => ({
      id,
      status,
    }));
    expect(runningCampaigns(list).map((c) => c.status)).toEqual(["running", "scheduled", "paused"]);
    expect(runningCampaigns(null)).toEqual([]);
    expect(campaignProgress({ total: 0, pending: 0 })).toBe(0);
    expect(campaignProgress({ total: 3, pending: 2 })).toBe(33);
    expect(campaignProgress({ total: 200, pending: 0 })).toBe(100);
  });
});
