// The simulator as its own process, on the port the host was built to reach, and its control API.
import { SIM_MAIN, servicePort } from "./config.js";
import { START_LIMIT_MS } from "./poll.js";
import { launch } from "./processes.js";

// `port`: where it listens; by default the host's service port (0: any free port, for a test
// that puts its own proxy on the host's port).
export async function startSimulator({ port = servicePort() } = {}) {
  const child = launch("sim", process.execPath, [SIM_MAIN], {
    ...process.env,
    PELASO_SIM_PORT: String(port),
  });
  let line;
  try {
    line = await child.waitForLine(/^sim listening on /, START_LIMIT_MS);
  } catch (err) {
    await child.stop();
    const taken = /EADDRINUSE/.test(child.stderr)
      ? `port ${port} is taken by another program; the host is built to reach the simulator ` +
        `there, so stop that program first. `
      : "";
    throw new Error(`${taken}The simulator did not start: ${err.message}`);
  }
  const url = line.slice("sim listening on ".length).trim();
  return new Simulator(url, child);
}

export class Simulator {
  constructor(url, child) {
    this.url = url;
    this.child = child;
  }

  /** A control API call; answers the parsed JSON and fails on any error status. */
  async control(method, route, body) {
    let res;
    try {
      res = await fetch(`${this.url}/__control/${route}`, {
        method,
        headers: body === undefined ? {} : { "content-type": "application/json" },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
    } catch (err) {
      // A simulator that died says why on its way out.
      if (this.child.exit)
        throw new Error(`control ${method} ${route}: ${this.child.describeExit()}`);
      throw err;
    }
    const text = await res.text();
    if (!res.ok) throw new Error(`control ${method} ${route}: ${res.status} ${text}`);
    return text ? JSON.parse(text) : null;
  }

  reset() {
    return this.control("POST", "reset");
  }

  /** Requests by path since the last reset, e.g. {"/api/me": 2}. */
  requestCounts() {
    return this.control("GET", "requests");
  }

  stop() {
    return this.child.stop();
  }
}
