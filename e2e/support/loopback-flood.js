// Floods of plain TCP connections to a loopback server, and the descriptors a process holds on
// that server's port, for tests that a server lets go of what its clients left.
import { readFileSync, readdirSync, readlinkSync } from "node:fs";
import { connect } from "node:net";

// Inodes of the TCP sockets whose local port is `port`.
function inodesOnPort(port) {
  const inodes = new Set();
  for (const table of ["/proc/net/tcp", "/proc/net/tcp6"]) {
    for (const line of readFileSync(table, "utf8").split("\n").slice(1)) {
      const fields = line.trim().split(/\s+/);
      if (fields.length < 10) continue;
      if (parseInt(fields[1].split(":").pop(), 16) === port) inodes.add(fields[9]);
    }
  }
  return inodes;
}

/** Descriptors of process `pid` that are TCP sockets on local port `port` (listener included). */
export function socketsOnPort(pid, port) {
  const inodes = inodesOnPort(port);
  let count = 0;
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    let target;
    try {
      target = readlinkSync(`/proc/${pid}/fd/${fd}`);
    } catch {
      continue; // closed meanwhile
    }
    const inode = /^socket:\[(\d+)\]$/.exec(target)?.[1];
    if (inode && inodes.has(inode)) count += 1;
  }
  return count;
}

/** Opens a connection and resolves once it is up. */
export function openConnection(port) {
  return new Promise((resolve, reject) => {
    const socket = connect({ host: "127.0.0.1", port });
    socket.once("connect", () => resolve(socket));
    socket.once("error", reject);
  });
}

/**
 * `count` connections one after the other: each sends `request` (nothing when empty), waits for
 * the head of the answer (or the server's close) when the request is whole, and hangs up.
 */
export async function floodOneByOne(port, count, request) {
  for (let i = 0; i < count; i += 1) {
    const socket = await openConnection(port);
    if (request.endsWith("\r\n\r\n")) {
      await new Promise((resolve) => {
        let got = "";
        socket.on("data", (chunk) => {
          got += chunk;
          if (got.includes("\r\n\r\n")) resolve();
        });
        socket.once("end", resolve);
        socket.once("error", resolve);
        socket.write(request);
      });
    } else if (request) {
      await new Promise((resolve) => socket.write(request, resolve));
    }
    socket.destroy();
  }
}
