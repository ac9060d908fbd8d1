// What a program's processes hold and use, read from /proc: its process tree (the program and
// everything it started) and the memory of each process from smaps_rollup.
import { readdirSync, readFileSync } from "node:fs";

export const readText = (file) => {
  try {
    return readFileSync(file, "utf8");
  } catch {
    return null; // the process or thread is gone
  }
};

/** Every process below `root` (and root), from the parent links in /proc. */
export function processTree(root) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readText(`/proc/${name}/stat`);
    if (!stat) continue;
    const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  const tree = [];
  const walk = (pid) => {
    tree.push(pid);
    for (const child of children.get(pid) ?? []) walk(child);
  };
  walk(root);
  return tree;
}

const KIB_FIELDS = {
  Pss: "pss",
  Pss_Anon: "anon",
  Pss_File: "file",
  Pss_Shmem: "shmem",
  Rss: "rss",
};

/** The memory of one process in KiB (pss, anon, file, shmem, rss), or null once it is gone. */
export function processMemory(pid) {
  const text = readText(`/proc/${pid}/smaps_rollup`);
  if (!text) return null;
  const kib = { pss: 0, anon: 0, file: 0, shmem: 0, rss: 0 };
  for (const line of text.split("\n")) {
    const match = /^(\w+):\s+(\d+) kB/.exec(line);
    if (match && KIB_FIELDS[match[1]])
      kib[KIB_FIELDS[match[1]]] = Number(match[2]);
  }
  return kib;
}

/** A short name for a process: its command name and, for Chromium's helpers, their --type. */
export function processLabel(pid) {
  const comm = (readText(`/proc/${pid}/comm`) ?? "?").trim();
  const cmdline = (readText(`/proc/${pid}/cmdline`) ?? "").replaceAll(
    "\0",
    " ",
  );
  const type = /--type=(\S+)/.exec(cmdline);
  if (type) return `${comm}:${type[1]}`;
  return /--app=|--remote-debugging-port/.test(cmdline)
    ? `${comm}:browser`
    : comm;
}

/**
 * The biggest mappings of a process by PSS (MiB), grouped by what backs them: a file's base
 * name, [heap], [stack], or "anonymous" for unnamed private memory (JS heaps, malloc arenas,
 * graphics buffers).
 */
export function mappingSummary(pid, top = 8) {
  const text = readText(`/proc/${pid}/smaps`);
  if (!text) return [];
  const byName = new Map();
  let name = null;
  for (const line of text.split("\n")) {
    const header = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) {
      const backing = header[1].trim();
      name = backing ? backing.split("/").pop() : "anonymous";
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss && name)
      byName.set(name, (byName.get(name) ?? 0) + Number(pss[1]) / 1024);
  }
  return [...byName]
    .sort((a, b) => b[1] - a[1])
    .slice(0, top)
    .map(([backing, mib]) => ({ backing, mib }));
}

/**
 * PSS summed over the tree of `root`, in MiB, with each process's share (label, pss, anon,
 * file in MiB) biggest first.
 */
export function treeMemory(root) {
  const processes = [];
  for (const pid of processTree(root)) {
    const kib = processMemory(pid);
    if (!kib) continue;
    const mib = (k) => k / 1024;
    processes.push({
      pid,
      label: processLabel(pid),
      pss: mib(kib.pss),
      anon: mib(kib.anon),
      file: mib(kib.file),
      shmem: mib(kib.shmem),
    });
  }
  processes.sort((a, b) => b.pss - a.pss);
  const sum = (key) => processes.reduce((total, p) => total + p[key], 0);
  return {
    pss: sum("pss"),
    anon: sum("anon"),
    file: sum("file"),
    shmem: sum("shmem"),
    processes,
  };
}
