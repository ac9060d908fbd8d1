import { describe, expect, it } from "vitest";
import { menuPosition } from "./menuPosition.js";

describe("menuPosition", () => {
  it.each([
    ["in the open", 100, 120, { left: 100, top: 120 }],
    ["near the bottom-right corner", 1270, 790, { left: 1080, top: 660 }],
    ["at the right edge only", 1250, 300, { left: 1080, top: 300 }],
    ["at the bottom edge only", 40, 799, { left: 40, top: 660 }],
  ])("opened %s it stays inside a 1280 × 800 window", (_, x, y, place) => {
    expect(menuPosition(x, y, 1280, 800)).toEqual(place);
  });

  it("never goes off the top-left of a tiny window", () => {
    expect(menuPosition(50, 50, 150, 100)).toEqual({ left: 0, top: 0 });
  });
});
