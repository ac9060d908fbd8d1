import { describe, expect, it } from "vitest";
import { ZOOM_STEPS, stepZoom } from "./zoom.js";

describe("stepZoom", () => {
  it.each([
    [1, 1, 1.1],
    [1, -1, 0.9],
    [1.25, 1, 1.4],
    [1.6, 1, 1.6],
    [0.8, -1, 0.8],
    [1.05, -1, 0.9],
    [1.05, 1, 1.1],
    ["abc", 1, 1.1],
  ])("from %s by %i gives %s", (zoom, direction, next) => {
    expect(stepZoom(zoom, direction)).toBe(next);
  });

  it("has the fixed steps", () => {
    expect(ZOOM_STEPS).toEqual([0.8, 0.9, 1, 1.1, 1.25, 1.4, 1.6]);
  });
});
