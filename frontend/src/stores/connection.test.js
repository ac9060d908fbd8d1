import { describe, expect, it } from "vitest";
import { connectionLine } from "./connection.js";

describe("connectionLine", () => {
  it.each([
    ["all well", { live: true, unreachable: false, waiting: 0 }, ""],
    ["not known yet", { live: null, unreachable: false, waiting: 0 }, ""],
    ["the feed down", { live: false, unreachable: false, waiting: 0 }, "Tidak terhubung ke server"],
    [
      "a send refused while the feed still counts as up",
      { live: true, unreachable: true, waiting: 1 },
      "Tidak terhubung ke server · 1 pesan menunggu koneksi",
    ],
    [
      "messages waiting",
      { live: false, unreachable: true, waiting: 2 },
      "Tidak terhubung ke server · 2 pesan menunggu koneksi",
    ],
    [
      "the feed back, the last ones on their way",
      { live: true, unreachable: false, waiting: 2 },
      "2 pesan menunggu koneksi",
    ],
  ])("%s", (_, state, line) => {
    expect(connectionLine(state)).toBe(line);
  });
});
