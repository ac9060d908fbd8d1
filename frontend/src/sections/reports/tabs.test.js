import { describe, expect, it } from "vitest";
import { currentTab, offeredTabs } from "./tabs.js";

describe("report tabs", () => {
  it.each([
    [["org.chat.read"], ["sent", "verifications"], "sent"],
    [["org.report.view", "org.activity.view"], ["reports", "activity"], "reports"],
    [["org.flow.manage"], ["flows"], "flows"],
    [[], [], ""],
  ])("with %j offers %j and starts on %s", (granted, keys, first) => {
    const offered = offeredTabs((key) => granted.includes(key));
    expect(offered.map((t) => t.key)).toEqual(keys);
    expect(currentTab("", offered)).toBe(first);
  });

  it("keeps the current tab while it is offered", () => {
    const offered = offeredTabs(() => true);
    expect(currentTab("activity", offered)).toBe("activity");
    expect(currentTab("activity", offered.slice(0, 2))).toBe("reports");
  });
});
