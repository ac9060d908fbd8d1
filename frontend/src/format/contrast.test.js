import { describe, expect, it } from "vitest";
import { hexChannels, whiteContrast } from "./contrast.js";

describe("contrast", () => {
  it.each([
    ["#ffffff", [255, 255, 255], 1],
    ["#000", [0, 0, 0], 21],
    ["#2563eb", [37, 99, 235], 5.17],
    ["#ea580c", [234, 88, 12], 3.56],
  ])("white on %s", (colour, channels, ratio) => {
    expect(hexChannels(colour)).toEqual(channels);
    expect(whiteContrast(channels)).toBeCloseTo(ratio, 2);
  });

  it.each(["red", "#12345", "", null])("reads no channels from %j", (colour) => {
    expect(hexChannels(colour)).toBeNull();
  });
});
