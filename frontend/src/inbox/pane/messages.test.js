import { describe, expect, it } from "vitest";
import {
  applyReceipt,
  copyMissingMedia,
  needsMediaRefresh,
  olderCursor,
  upsertMessage,
  withHeldMessages,
  withLocalMessages,
} from "./messages.js";

const msg = (fields) => ({ status: "", from_me: false, text: "", ...fields });

describe("upsertMessage", () => {
  it.each([
    [
      "a new id is appended",
      [msg({ id: "1", message_id: "A" })],
      msg({ id: "2", message_id: "B" }),
      true,
      ["1", "2"],
    ],
    [
      "the same id is merged in place",
      [msg({ id: "1", message_id: "A", text: "lama" }), msg({ id: "2", message_id: "B" })],
      msg({ id: "1", text: "baru" }),
      false,
      ["1", "2"],
    ],
    [
      "the same message_id replaces a pending bubble and takes the service's id",
      [msg({ id: "tmp-5", message_id: "A", pending: true, status: "" })],
      msg({ id: "77", message_id: "A", status: "delivered" }),
      false,
      ["77"],
    ],
    [
      "an empty message_id never matches another empty one",
      [msg({ id: "tmp-5", message_id: "", pending: true, status: "pending" })],
      msg({ id: "9", message_id: "" }),
      true,
      ["tmp-5", "9"],
    ],
  ])("%s", (_, list, incoming, appended, ids) => {
    expect(upsertMessage(list, incoming)).toBe(appended);
    expect(list.map((m) => m.id)).toEqual(ids);
  });

  it("merges new fields over old, settles the message and never moves ticks backwards", () => {
    const list = [msg({ id: "1", message_id: "A", status: "read", starred: true, pending: true })];
    upsertMessage(list, msg({ id: "1", message_id: "A", status: "delivered", text: "x" }));
    expect(list[0]).toMatchObject({ status: "read", starred: true, pending: false, text: "x" });
  });
});

describe("applyReceipt", () => {
  it("moves only the named messages, and never backwards", () => {
    const list = [
      msg({ id: "1", message_id: "A", status: "" }),
      msg({ id: "2", message_id: "B", status: "read" }),
      msg({ id: "3", message_id: "C", status: "" }),
      msg({ id: "tmp-1", message_id: "", status: "pending" }),
    ];
    applyReceipt(list, { message_ids: ["A", "B", ""], status: "delivered" });
    expect(list.map((m) => m.status)).toEqual(["delivered", "read", "", "pending"]);
  });
});

describe("olderCursor", () => {
  it.each([
    [
      "the oldest held message",
      [msg({ id: "1", sent_at: "t1" }), msg({ id: "2", sent_at: "t2" })],
      { before: "t1", beforeId: "1" },
    ],
    [
      "skipping pending ones",
      [msg({ id: "tmp-1", pending: true, sent_at: "t0" }), msg({ id: "2", sent_at: "t2" })],
      { before: "t2", beforeId: "2" },
    ],
    ["nothing without settled messages", [msg({ id: "tmp-1", pending: true })], null],
  ])("is %s", (_, list, cursor) => expect(olderCursor(list)).toEqual(cursor));
});

describe("withLocalMessages", () => {
  it("keeps unsent and failed bubbles after a reload unless the page already has them", () => {
    const page = [msg({ id: "1", message_id: "A" }), msg({ id: "2", message_id: "B" })];
    const held = [
      msg({ id: "1", message_id: "A" }),
      msg({ id: "tmp-1", message_id: "B", pending: true }),
      msg({ id: "tmp-2", message_id: "", pending: true, status: "failed" }),
    ];
    expect(withLocalMessages(page, held).map((m) => m.id)).toEqual(["1", "2", "tmp-2"]);
  });

  const t = (minute) => `2025-03-12T02:${String(minute).padStart(2, "0")}:00Z`;
  it.each([
    ["withLocalMessages", withLocalMessages],
    ["withHeldMessages", withHeldMessages],
  ])("%s keeps a failed send at its time and a pending one at the end", (_, merge) => {
    const page = [
      msg({ id: "1", message_id: "A", sent_at: t(1) }),
      msg({ id: "3", message_id: "C", sent_at: t(3) }),
      msg({ id: "5", message_id: "E", sent_at: t(5) }),
    ];
    const held = [
      msg({ id: "tmp-2", status: "failed", from_me: true, sent_at: t(2) }),
      msg({ id: "tmp-4", status: "failed", from_me: true, sent_at: t(4) }),
      msg({ id: "tmp-6", status: "pending", pending: true, from_me: true, sent_at: t(0) }),
    ];
    expect(merge(page, held).map((m) => m.id)).toEqual(["1", "tmp-2", "3", "tmp-4", "5", "tmp-6"]);
  });
});

describe("withHeldMessages after a catch-up", () => {
  const at = (minute) => `2025-03-12T03:${String(minute).padStart(2, "0")}:00Z`;
  const m = (n) => msg({ id: String(n), message_id: `W${n}`, sent_at: at(n) });
  it.each([
    [
      "a page that reaches into what is held keeps the older pages read",
      [1, 2, 3, 4, 5],
      [4, 5, 6],
      [1, 2, 3, 4, 5, 6],
    ],
    ["a page with a gap before it starts anew", [1, 2, 3], [7, 8, 9], [7, 8, 9]],
    ["nothing new", [1, 2, 3], [2, 3], [1, 2, 3]],
  ])("%s", (_, held, page, ids) => {
    const merged = withHeldMessages(page.map(m), held.map(m));
    expect(merged.map((x) => Number(x.id))).toEqual(ids);
  });
});

describe("media", () => {
  it("refreshes only for settled messages with media and no address", () => {
    expect(needsMediaRefresh([msg({ id: "1", media_type: "image", media_url: "/api/m/1" })])).toBe(
      false,
    );
    expect(
      needsMediaRefresh([msg({ id: "1", media_type: "image", media_url: "", pending: true })]),
    ).toBe(false);
    expect(needsMediaRefresh([msg({ id: "1", media_type: "video", media_url: "" })])).toBe(true);
  });

  it("copies addresses by id into messages that lack them", () => {
    const list = [
      msg({ id: "1", media_type: "image", media_url: "" }),
      msg({ id: "2", media_type: "image", media_url: "/api/old" }),
    ];
    copyMissingMedia(list, [
      { id: "1", media_url: "/api/m/1" },
      { id: "2", media_url: "/api/new" },
    ]);
    expect(list.map((m) => m.media_url)).toEqual(["/api/m/1", "/api/old"]);
  });
});
