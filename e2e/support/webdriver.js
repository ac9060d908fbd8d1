// A small W3C WebDriver client over fetch, enough to drive the app's own window through
// WebKitWebDriver: find, type, click, run scripts, take screenshots.
import { writeFileSync } from "node:fs";
import { waitFor } from "./poll.js";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const COMMAND_LIMIT_MS = 120_000;

export class WebDriverError extends Error {}

/** An element found by `find` as a script argument: the script sees the DOM element. */
export const elementArgument = (element) => ({ [ELEMENT]: element });

async function command(base, method, path, body, limit = COMMAND_LIMIT_MS) {
  const res = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(limit),
  });
  const text = await res.text();
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new WebDriverError(`${method} ${path}: HTTP ${res.status}: ${text}`);
  }
  if (!res.ok) {
    const { error = "error", message = "" } = parsed.value ?? {};
    throw new WebDriverError(`${method} ${path}: ${error}: ${message}`);
  }
  return parsed.value;
}

/**
 * Opens a session. Against an app that refuses automation or died at start the driver hangs
 * without an answer, so every attempt has its own limit and `alive()` can end the wait early.
 */
export async function openSession(driverUrl, capabilities, { limit = 60_000, alive = () => true }) {
  let session;
  await waitFor(
    async () => {
      if (!alive()) throw new Error("the app ended before a session opened");
      const value = await command(driverUrl, "POST", "/session", { capabilities }, 15_000);
      session = new Session(driverUrl, value.sessionId);
      return true;
    },
    { what: "a WebDriver session", limit, every: 200 },
  ).catch((err) => {
    throw new WebDriverError(err.message);
  });
  return session;
}

export class Session {
  constructor(driverUrl, id) {
    this.driverUrl = driverUrl;
    this.base = `/session/${id}`;
  }

  send(method, path, body, limit) {
    return command(this.driverUrl, method, this.base + path, body, limit);
  }

  setScriptLimit(ms) {
    return this.send("POST", "/timeouts", { script: ms });
  }

  execute(script, ...args) {
    return this.send("POST", "/execute/sync", { script, args });
  }

  /** Runs `script` with a callback as its last argument; answers what the script passes it. */
  executeAsync(script, ...args) {
    return this.send("POST", "/execute/async", { script, args });
  }

  async find(css) {
    const found = await this.send("POST", "/element", { using: "css selector", value: css });
    return found[ELEMENT];
  }

  async findByXPath(xpath) {
    const found = await this.send("POST", "/element", { using: "xpath", value: xpath });
    return found[ELEMENT];
  }

  type(element, text) {
    return this.send("POST", `/element/${element}/value`, { text });
  }

  click(element) {
    return this.send("POST", `/element/${element}/click`, {});
  }

  /** Waits for a rendering update: screenshots show the last painted frame, not the DOM. */
  paintDone() {
    return this.executeAsync(
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));",
    );
  }

  async screenshot(path) {
    await this.paintDone();
    const png = await this.send("GET", "/screenshot");
    writeFileSync(path, Buffer.from(png, "base64"));
  }

  async close() {
    try {
      await this.send("DELETE", "", undefined, 5_000);
    } catch {
      // The app may already be gone; the driver process is stopped next either way.
    }
  }
}
