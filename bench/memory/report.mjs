// The memory table: each point's PSS for both programs (median over the runs) and their ratio,
// the growth over the live period, and where the memory sits in each program's processes.
import { printMarkdownTable as printTable } from "../support/table.mjs";

const median = (xs) => {
  const sorted = [...xs].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const mib = (x) => (x === undefined ? "–" : x.toFixed(1));

export function report({ runs, programs, minutes, seconds }) {
  const labels = runs[0][programs[0]].points.map((p) => p.point);
  const at = (name, i, key = "pss") =>
    median(runs.map((run) => run[name].points[i][key]));
  console.log();
  console.log(
    `== memory, PSS MiB over each program's process tree; ${minutes} min of live frames at 20/s; ` +
      `median of ${runs.length} run(s); ${seconds.toFixed(0)} s in all`,
  );
  const [a, b] = programs;
  const rows = labels.map((label, i) => {
    const row = [label, ...programs.map((name) => mib(at(name, i)))];
    if (b) row.push(`${(at(a, i) / at(b, i)).toFixed(2)}×`);
    row.push(...programs.map((name) => mib(at(name, i, "anon"))));
    return row;
  });
  const live = labels.length - 1;
  const before = labels.findIndex((l) => l.startsWith("chat open"));
  const growth = (name, key) =>
    (at(name, live, key) - at(name, before, key)).toFixed(1);
  rows.push([
    "growth over the live period",
    ...programs.map((name) => growth(name, "pss")),
    ...(b ? [""] : []),
    ...programs.map((name) => growth(name, "anon")),
  ]);
  printTable(
    [
      "point",
      ...programs.map((name) => `${name} PSS`),
      ...(b ? [`${a} / ${b}`] : []),
      ...programs.map((name) => `${name} anon`),
    ],
    rows,
  );
  console.log(
    "(anon: the anonymous part of the PSS, the memory the program itself made; the file-backed " +
      "rest is shared libraries, whose share falls when other programs map the same ones)",
  );

  console.log();
  console.log(
    "Where it sits (last run, anonymous / file-backed PSS MiB per process):",
  );
  for (const name of programs) {
    const last = runs[runs.length - 1][name];
    for (const i of [0, before, live]) {
      const point = last.points[i];
      const parts = point.processes
        .filter((p) => p.pss >= 1)
        .map(
          (p) =>
            `${p.label} ${mib(p.pss)} = ${mib(p.anon)} + ${mib(p.file)}${p.shmem >= 1 ? ` + shmem ${mib(p.shmem)}` : ""}`,
        );
      console.log(`  ${name}, ${point.point}: ${parts.join("; ")}`);
    }
  }
}
