import { describe, expect, it } from "vitest";
import { keyAction } from "./shortcuts.js";

describe("keyAction", () => {
  it.each([
    [{ key: "Escape" }, "escape"],
    [{ key: "ArrowUp", altKey: true }, "previous"],
    [{ key: "ArrowDown", altKey: true }, "next"],
    [{ key: "ArrowDown" }, null],
    [{ key: "ArrowDown", altKey: true, ctrlKey: true }, null],
    [{ key: "/", ctrlKey: true }, "help"],
    [{ key: "=", ctrlKey: true }, "zoomIn"],
    [{ key: "+", ctrlKey: true, shiftKey: true }, "zoomIn"],
    [{ key: "-", metaKey: true }, "zoomOut"],
    [{ key: "0", ctrlKey: true }, "zoomReset"],
    [{ key: "f", ctrlKey: true }, "search"],
    [{ key: "n", ctrlKey: true }, "newChat"],
    [{ key: "I", ctrlKey: true }, "contact"],
    [{ key: "E", ctrlKey: true, shiftKey: true }, "toggleStatus"],
    [{ key: "N", metaKey: true, shiftKey: true }, "toggleNote"],
    [{ key: "F", ctrlKey: true, shiftKey: true }, null],
    [{ key: "k", ctrlKey: true }, null],
    [{ key: "e", ctrlKey: true }, null],
    [{ key: "n" }, null],
  ])("%j → %s", (event, action) => {
    expect(keyAction(event)).toBe(action);
  });
});
