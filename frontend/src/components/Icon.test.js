import { expect, it } from "vitest";
import { mount } from "@vue/test-utils";
import Icon from "./Icon.vue";
import { ICONS } from "./icons.js";

const NAMES =
  "chat report story contacts campaign automation ai connections team bell home sun moon monitor search download edit trash copy eye pause play x refresh";

it("has the whole outline set and draws a known icon at its size in the text colour", () => {
  expect(Object.keys(ICONS).sort()).toEqual(NAMES.split(" ").sort());
  const svg = mount(Icon, { props: { name: "bell", size: 16 } }).get("svg");
  expect(svg.attributes()).toMatchObject({
    width: "16",
    height: "16",
    stroke: "currentColor",
    fill: "none",
    "stroke-width": "1.8",
    "aria-hidden": "true",
  });
});

it.each(["nope", "toString", ""])("draws nothing for the unknown name %j", (name) => {
  expect(mount(Icon, { props: { name } }).find("svg").exists()).toBe(false);
});
