// axe-core in a Playwright page: the WCAG 2.0/2.1 A and AA rules over what the page shows now,
// answered as a short list of violations a test can compare and print.
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const axe = require("axe-core");

export const AXE_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

/** The impacts a screen may not have. */
export const BLOCKING = new Set(["critical", "serious"]);

/**
 * Runs axe on the page (once per document it injects the source) and answers its violations as
 * { id, impact, help, targets: [{ target, html, summary }] }.
 */
export async function runAxe(page, { include } = {}) {
  // Colours are judged at their end values: no transition or finite animation (a dialog
  // fading in) may still be running; endless ones (spinners, pulses) never end and do not count.
  await page.waitForFunction(
    () =>
      !document
        .getAnimations()
        .some((a) => a.playState === "running" && a.effect?.getTiming().iterations !== Infinity),
  );
  const loaded = await page.evaluate(() => typeof window.axe === "object");
  if (!loaded) await page.evaluate(axe.source);
  const results = await page.evaluate(
    async ({ tags, include }) => {
      const context = include ? { include: [include] } : document;
      return window.axe.run(context, {
        runOnly: { type: "tag", values: tags },
        resultTypes: ["violations"],
      });
    },
    { tags: AXE_TAGS, include },
  );
  return results.violations.map((v) => ({
    id: v.id,
    impact: v.impact,
    help: v.help,
    targets: v.nodes.map((n) => ({
      target: n.target.join(" "),
      html: n.html,
      summary: (n.failureSummary ?? "").split("\n").slice(1).join(" ").trim(),
    })),
  }));
}

/** One line per violation and element, for a failure message or a report. */
export function describeViolations(violations) {
  return violations
    .flatMap((v) => v.targets.map((t) => `${v.impact} ${v.id}: ${t.target} — ${t.summary}`))
    .join("\n");
}
