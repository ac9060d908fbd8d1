// The native peer of bench/relay (relay_bench_service): the service's relay endpoints and the
// websockify client in C++, so the peer is never the bottleneck. Lines in, lines out (see the
// program's header).
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

// Resolves each expected line in turn: a queue of lines, and of waiters for the next one.
function lineQueue(child) {
  const lines = [];
  const waiters = [];
  createInterface({ input: child.stdout }).on("line", (line) => {
    const waiter = waiters.shift();
    if (waiter) waiter(line);
    else lines.push(line);
  });
  return () =>
    lines.length > 0
      ? Promise.resolve(lines.shift())
      : new Promise((resolve) => waiters.push(resolve));
}

export async function nativePeer(build, children, { orgs }) {
  const program = `${build}/bench/relay/relay_bench_service`;
  const child = spawn(program, ["--orgs", String(orgs)], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  children.push(child);
  child.on("exit", (code) => {
    if (code !== 0 && code !== null)
      console.error(`relay_bench_service ended (${code})`);
  });
  const next = lineQueue(child);
  const expect = async (word) => {
    for (;;) {
      const line = await next();
      if (line.startsWith("error")) throw new Error(line);
      if (line.startsWith(word + " ")) return line.slice(word.length + 1);
    }
  };
  const port = Number(await expect("port"));
  let controls = 0;
  const waitControls = async () => {
    while (controls < orgs) controls = Number(await expect("controls"));
  };
  const send = (line) => child.stdin.write(line + "\n");

  // Dials `count` streams; resolves to {opened, finished} promises.
  const dial = (count, bytes, addr) => {
    send(`dial ${count} ${bytes} ${addr}`);
    const opened = expect("open");
    const finished =
      bytes > 0
        ? opened
            .then(() => expect("done"))
            .then((rest) => {
              const [ms, ok] = rest.split(" ");
              if (ok !== "1") throw new Error("relay changed bytes");
              return Number(ms);
            })
        : opened.then(() => 0);
    return { opened, finished };
  };

  return {
    name: "native",
    base: `http://127.0.0.1:${port}`,
    hostArgs: ["--native"],
    ready: waitControls,
    async relay(bytes) {
      return dial(1, bytes, "bench.relay-a.localhost:5222").finished;
    },
    websockify(wsPort, bytes) {
      return new Promise((resolve, reject) => {
        const pump = spawn(program, ["--pump", String(wsPort), String(bytes)], {
          stdio: ["ignore", "pipe", "inherit"],
        });
        let out = "";
        pump.stdout.on("data", (d) => (out += d));
        pump.on("exit", (code) => {
          const [ms, ok] = out.trim().split(" ");
          if (code !== 0 || ok !== "1")
            reject(new Error(`websockify pump: ${out.trim()}`));
          else resolve(Number(ms));
        });
      });
    },
    async idle(count) {
      await dial(count, 0, "idle.relay-a.localhost:443").opened;
    },
    async closeAll() {
      send("close");
      await expect("closed");
    },
    busy(count, bytes) {
      return dial(count, bytes, "busy.relay-a.localhost:5222");
    },
  };
}
