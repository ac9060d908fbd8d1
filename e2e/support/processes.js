// Child processes of a test run. Each one starts in its own process group so that stopping it
// also ends what it started (WebKit's helper processes); whatever is still running when this
// process ends, normally or by a signal, is killed with it.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

const STOP_GRACE_MS = 5_000;
const STDERR_KEPT = 16 * 1024;
const running = new Set();

/** Waits for `promise` at most `ms`; the timer does not outlive the wait (nor keep node up). */
async function within(promise, ms) {
  let timer;
  try {
    return await Promise.race([promise, new Promise((wake) => (timer = setTimeout(wake, ms)))]);
  } finally {
    clearTimeout(timer);
  }
}

function killGroup(pid, signal) {
  try {
    process.kill(-pid, signal);
  } catch {
    // the group is already gone
  }
}

process.on("exit", () => {
  for (const child of running) killGroup(child.pid, "SIGKILL");
});
for (const [signal, code] of [
  ["SIGINT", 130],
  ["SIGTERM", 143],
]) {
  process.once(signal, () => process.exit(code));
}

export class Child {
  constructor(name, command, args, env, { input } = {}) {
    this.name = name;
    const stdin = input === undefined ? "ignore" : "pipe";
    this.proc = spawn(command, args, { env, detached: true, stdio: [stdin, "pipe", "pipe"] });
    if (input !== undefined) {
      this.proc.stdin.on("error", () => {}); // a program that ends without reading it
      this.proc.stdin.end(input);
    }
    this.pid = this.proc.pid;
    this.lines = [];
    this.lineWaiters = [];
    this.stderr = "";
    this.exit = null;
    running.add(this);

    createInterface({ input: this.proc.stdout }).on("line", (line) => {
      this.lines.push(line);
      for (const wake of this.lineWaiters.splice(0)) wake();
    });
    this.proc.stderr.setEncoding("utf8");
    this.proc.stderr.on("data", (text) => {
      if (process.env.E2E_VERBOSE) process.stderr.write(`[${name}] ${text}`);
      this.stderr = (this.stderr + text).slice(-STDERR_KEPT);
    });
    this.exited = new Promise((resolve) => {
      this.proc.once("error", (err) => {
        this.exit = { error: err.message };
        resolve(this.exit);
      });
      this.proc.once("exit", (code, signal) => {
        this.exit = { code, signal };
        resolve(this.exit);
      });
    }).then((exit) => {
      for (const wake of this.lineWaiters.splice(0)) wake();
      return exit;
    });
  }

  describeExit() {
    return `${this.name} ended (${JSON.stringify(this.exit)}); its errors:\n${this.stderr.trim()}`;
  }

  /** The first stdout line matching `pattern`; fails at once if the process ends first. */
  async waitForLine(pattern, limit) {
    const deadline = Date.now() + limit;
    for (;;) {
      const line = this.lines.find((l) => pattern.test(l));
      if (line !== undefined) return line;
      if (this.exit) throw new Error(`no line like ${pattern}: ${this.describeExit()}`);
      const left = deadline - Date.now();
      if (left <= 0) {
        throw new Error(`${this.name} printed no line like ${pattern}; stdout: ${this.lines}`);
      }
      await within(new Promise((wake) => this.lineWaiters.push(wake)), left);
    }
  }

  /** Asks the group to end, then kills what is left; resolves once the leader is gone. */
  async stop() {
    if (!this.exit) {
      killGroup(this.pid, "SIGTERM");
      await within(this.exited, STOP_GRACE_MS);
    }
    killGroup(this.pid, "SIGKILL");
    await this.exited;
    this.proc.stdout.destroy();
    this.proc.stderr.destroy();
    running.delete(this);
    return this.exit;
  }
}

/** Starts `command`; `input`, when given, is written to its standard input, which then closes. */
export function launch(name, command, args, env = process.env, options = {}) {
  return new Child(name, command, args, env, options);
}
