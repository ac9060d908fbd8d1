import { describe, expect, it } from "vitest";
import { assigneeChip, assigneeOptions, chatRules, memberName, transferStrip } from "./rules.js";

const ME = { id: 7 };
const MEMBERS = { 7: "Sari", 8: "Budi", 9: "Citra" };
const canWith =
  (...keys) =>
  (key) =>
    keys.includes(key);
const chat = (fields) => ({
  id: "c1",
  chat_jid: "628@s.whatsapp.net",
  assignee_id: "",
  transfer_to: "",
  ...fields,
});
const rulesOf = (fields, can = canWith("org.chat.reply"), members = MEMBERS) =>
  chatRules({ chat: chat(fields), me: ME, members, can });

describe("chatRules", () => {
  it.each([
    // The service writes the assignee as text while the user id is a number.
    [
      "held by the user (text id)",
      { assignee_id: "7" },
      canWith(),
      { heldElsewhere: false, mine: true, noteOnly: false },
    ],
    [
      "held by a colleague",
      { assignee_id: "8" },
      canWith(),
      { heldElsewhere: true, noteOnly: true },
    ],
    [
      "held by a colleague, seen by a supervisor",
      { assignee_id: 8 },
      canWith("org.chat.supervise"),
      { heldElsewhere: true, noteOnly: false },
    ],
    [
      "unassigned",
      { assignee_id: "" },
      canWith(),
      { heldElsewhere: false, mine: false, noteOnly: false },
    ],
    [
      "unassigned (null)",
      { assignee_id: null },
      canWith(),
      { heldElsewhere: false, noteOnly: false },
    ],
  ])("%s", (_, fields, can, expected) => {
    expect(rulesOf(fields, can)).toMatchObject(expected);
  });

  it.each([
    [
      "the holder with reply right and colleagues",
      { assignee_id: 7 },
      canWith("org.chat.reply"),
      MEMBERS,
      true,
    ],
    ["without the reply right", { assignee_id: 7 }, canWith(), MEMBERS, false],
    [
      "while a hand-over is pending",
      { assignee_id: 7, transfer_to: "8" },
      canWith("org.chat.reply"),
      MEMBERS,
      false,
    ],
    ["without other members", { assignee_id: 7 }, canWith("org.chat.reply"), { 7: "Sari" }, false],
    ["not the holder", { assignee_id: 8 }, canWith("org.chat.reply"), MEMBERS, false],
  ])("may transfer: %s", (_, fields, can, members, may) => {
    expect(rulesOf(fields, can, members).mayTransfer).toBe(may);
  });
});

describe("names", () => {
  it.each([
    [7, "kamu"],
    ["8", "Budi"],
    [42, "agen lain"],
  ])("member %j is %j", (id, name) =>
    expect(memberName(id, { me: ME, members: MEMBERS })).toBe(name),
  );

  it.each([
    [{ assignee_id: "7" }, "Ditangani kamu"],
    [{ assignee_id: "8" }, "Ditangani Budi"],
    [{ assignee_id: "" }, "Belum ditugaskan"],
  ])("chip of %j", (fields, text) =>
    expect(assigneeChip(chat(fields), { me: ME, members: MEMBERS })).toBe(text),
  );

  it("lists nobody, the members with the user marked, and an unknown holder", () => {
    const options = assigneeOptions(chat({ assignee_id: 42 }), { me: ME, members: MEMBERS });
    expect(options).toEqual([
      { value: "", label: "Belum ditugaskan" },
      { value: "7", label: "Sari (kamu)" },
      { value: "8", label: "Budi" },
      { value: "9", label: "Citra" },
      { value: "42", label: "agen lain" },
    ]);
  });
});

describe("transferStrip", () => {
  const people = { me: ME, members: MEMBERS };
  it.each([
    ["none pending", { assignee_id: "7" }, canWith(), null],
    [
      "to the user",
      { assignee_id: "8", transfer_to: "7" },
      canWith(),
      { text: "Budi mengoper chat ini ke kamu", mode: "answer" },
    ],
    [
      "from the user",
      { assignee_id: "7", transfer_to: "9" },
      canWith(),
      { text: "Menunggu Citra menerima oper chat ini", mode: "cancel" },
    ],
    [
      "between colleagues, seen by a supervisor",
      { assignee_id: "8", transfer_to: "9" },
      canWith("org.chat.supervise"),
      { text: "Menunggu Citra menerima oper chat ini", mode: "cancel" },
    ],
    [
      "between colleagues, seen by an agent",
      { assignee_id: "8", transfer_to: "9" },
      canWith(),
      { text: "Menunggu Citra menerima oper chat ini", mode: "" },
    ],
  ])("%s", (_, fields, can, strip) => {
    const c = chat(fields);
    expect(transferStrip(c, chatRules({ chat: c, me: ME, members: MEMBERS, can }), people)).toEqual(
      strip,
    );
  });
});
