// The page's layers: sections reach the rest of the page only through the shared layers, the
// shared layers never reach into a screen, only host.js names a host method, and only api/
// writes service paths. Each rule reads the source files as they are.
import { readFileSync, readdirSync } from "node:fs";
import { dirname, join, normalize, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const SRC = dirname(fileURLToPath(import.meta.url));
const SHARED = ["core.js", "components", "composables", "api", "stores", "format"];
// Top-level section screens whose folder is not named after them.
const SCREEN_FOLDER = { StoryFeedSection: "stories" };
// What the page's root and shell may use of the inbox: its screen, and the hook that keeps a
// user's drafts across sessions.
const INBOX_ENTRIES = ["inbox/Workspace.vue", "inbox/composer/keptWork.js"];

function sourceFiles(dir = SRC) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === "testing" ? [] : sourceFiles(path);
    const code = /\.(js|vue)$/.test(entry.name);
    const testOnly = /\.test\.js$|\.testkit\.js$|testService\.js$/.test(entry.name);
    return code && !testOnly ? [relative(SRC, path)] : [];
  });
}

const FILES = sourceFiles();
const text = (file) => readFileSync(join(SRC, file), "utf8");

/** The page files a file imports, as paths under src/. */
function importsOf(file) {
  const specs = [...text(file).matchAll(/(?:from\s+|import\s*\(\s*)"(\.[^"]+)"/g)].map((m) => m[1]);
  return specs.map((spec) => normalize(join(dirname(file), spec)));
}

/** The folder under sections/ a section file may use besides the shared layers. */
function ownFolder(file) {
  const parts = file.split("/");
  if (parts.length > 2) return parts[1];
  const screen = parts[1].replace(/\.vue$/, "");
  return SCREEN_FOLDER[screen] ?? screen.replace(/Section$/, "").toLowerCase();
}

function sectionMayImport(file, target) {
  const parts = target.split("/");
  if (SHARED.includes(parts[0])) return true;
  if (parts[0] !== "sections") return false;
  // The section screens sit at the top of sections/; each one's parts in its own folder.
  return parts.length === 2 || parts[1] === ownFolder(file);
}

const offending = (files, allowed) =>
  files.flatMap((file) =>
    importsOf(file)
      .filter((target) => !allowed(file, target))
      .map((target) => `${file} → ${target}`),
  );

describe("the page's import boundaries", () => {
  it("finds the page's files", () => {
    expect(FILES.length).toBeGreaterThan(200);
    expect(FILES).toContain("sections/TeamSection.vue");
  });

  it("sections import only the shared layers and their own folder", () => {
    const sections = FILES.filter((f) => f.startsWith("sections/"));
    expect(offending(sections, sectionMayImport)).toEqual([]);
  });

  it("the shared layers never reach into a screen", () => {
    const shared = FILES.filter((f) => SHARED.includes(f.split("/")[0]) && f !== "core.js");
    const screen = /^(inbox|sections|views|shell)\//;
    expect(offending(shared, (_, target) => !screen.test(target))).toEqual([]);
  });

  it("outside the inbox only its screen and its kept-work hook are used", () => {
    const outside = FILES.filter((f) => !f.startsWith("inbox/"));
    const allowed = (_, target) => !target.startsWith("inbox/") || INBOX_ENTRIES.includes(target);
    expect(offending(outside, allowed)).toEqual([]);
  });

  it("only host.js calls the bridge by a method's name", () => {
    const bridgeCallers = FILES.filter(
      (f) =>
        f !== "host.js" &&
        /import\s*\{[^}]*\bcall\b[^}]*\}\s*from\s*"[./]*bridge\.js"/.test(text(f)),
    );
    const named = FILES.filter((f) => f !== "host.js" && /\bcall\(\s*["'`][A-Z]/.test(text(f)));
    expect([...bridgeCallers, ...named]).toEqual([]);
  });

  it("only api/ writes service paths", () => {
    const paths = FILES.filter(
      (f) => !f.startsWith("api/") && /["'`]\/api\/(?!hooks\/)/.test(text(f)),
    );
    expect(paths).toEqual([]);
  });
});
