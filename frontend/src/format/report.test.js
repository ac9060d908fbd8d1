import { describe, expect, it } from "vitest";
import {
  csvCell,
  dateTimeLabel,
  deviceName,
  formatDuration,
  formatNumber,
  formatPercent,
  hourLabel,
  toCsv,
} from "./report.js";

it.each([
  [1234567, "1.234.567"],
  [0, "0"],
  [undefined, "0"],
])("formatNumber(%j) is %j", (n, expected) => {
  expect(formatNumber(n)).toBe(expected);
});

it("formatPercent rounds to a whole number", () => {
  expect([formatPercent(66.6), formatPercent(null)]).toEqual(["67%", "0%"]);
});

describe("formatDuration", () => {
  it.each([
    [undefined, "—"],
    [0, "0 detik"],
    [59.4, "59 detik"],
    [59.6, "1 mnt 0 dtk"],
    [125, "2 mnt 5 dtk"],
    [3600, "1 jam 0 mnt"],
    [86399, "23 jam 59 mnt"],
    [90000, "1 hari 1 jam"],
  ])("of %j seconds", (seconds, expected) => {
    expect(formatDuration(seconds)).toBe(expected);
  });
});

describe("csvCell", () => {
  it.each([
    ["a minus-five text", "-5", "'-5"],
    ["the number minus five", -5, "-5"],
    ["a formula", "=SUM(A1:A3)", "'=SUM(A1:A3)"],
    ["a plus text", "+62812", "'+62812"],
    ["an at text", "@budi", "'@budi"],
    ["a leading tab", "\tx", "'\tx"],
    ["a formula with a comma", "=A1,B1", `"'=A1,B1"`],
    ["a comma", "Bandung, Jawa Barat", `"Bandung, Jawa Barat"`],
    ["quotes", 'ukuran 5" besar', `"ukuran 5"" besar"`],
    ["a line break", "baris\ndua", `"baris\ndua"`],
    ["null", null, ""],
    ["false", false, "false"],
  ])("of %s", (_, value, expected) => {
    expect(csvCell(value)).toBe(expected);
  });

  it("toCsv joins cells with commas and rows with CRLF", () => {
    expect(
      toCsv([
        ["Nama", "Total"],
        ["Sari, Bu", 3],
      ]),
    ).toBe('Nama,Total\r\n"Sari, Bu",3');
  });
});

describe("buckets", () => {
  it.each([
    ["an hourly bucket, UTC to local", "2025-03-05 14", "21.00", "5 Mar 2025, 21.00"],
    ["an hour crossing midnight", "2025-03-05 18", "01.00", "6 Mar 2025, 01.00"],
    ["a daily bucket", "2025-03-05", "03-05", "2025-03-05"],
  ])("%s", (_, bucket, hour, dateTime) => {
    expect(hourLabel(bucket)).toBe(hour);
    expect(dateTimeLabel(bucket)).toBe(dateTime);
  });
});

it.each([
  [{ name: "CS", push_name: "Toko", jid: "628@s.whatsapp.net" }, "CS"],
  [{ name: "", push_name: "Toko", jid: "628@s.whatsapp.net" }, "Toko"],
  [{ jid: "628@s.whatsapp.net" }, "628"],
  [{ jid: "@x" }, "@x"],
])("deviceName(%j) is %j", (device, expected) => {
  expect(deviceName(device)).toBe(expected);
});
