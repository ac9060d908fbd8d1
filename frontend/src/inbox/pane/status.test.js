import { describe, expect, it } from "vitest";
import { mergedStatus, statusTip } from "./status.js";

describe("mergedStatus", () => {
  it.each([
    // old, new, result
    ["pending", "", ""],
    ["pending", "failed", "failed"],
    ["pending", "read", "read"],
    ["", "delivered", "delivered"],
    ["delivered", "read", "read"],
    // A read receipt that overtook the delivered one keeps the ticks at read.
    ["read", "delivered", "read"],
    ["delivered", "", "delivered"],
    ["read", "pending", "read"],
    // "failed" counts as sent: a later "" does not clear it, "delivered" moves past it.
    ["failed", "", "failed"],
    ["failed", "delivered", "delivered"],
    [undefined, "delivered", "delivered"],
    ["delivered", undefined, "delivered"],
  ])("%j then %j gives %j", (old, next, expected) => {
    expect(mergedStatus(old, next)).toBe(expected);
  });
});

describe("statusTip", () => {
  it.each([
    ["pending", "Mengirim…"],
    ["delivered", "Diterima"],
    ["read", "Dibaca"],
    ["failed", "Gagal terkirim"],
    ["", "Terkirim"],
    ["something", "Terkirim"],
  ])("%j reads %j", (status, tip) => expect(statusTip(status)).toBe(tip));
});
