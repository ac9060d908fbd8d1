#!/usr/bin/env bash
# Live feed benchmark: simulator frames -> LiveFeeds -> headless shell events, beside the same
# frames sent to a bare `ws` Node client (the floor), at 1k and 10k frames/s and as fast as
# possible. Prints both rows and the ratios pelaso / floor.
#   bench/live/run.sh            (uses build/ or $PELASO_BUILD_DIR)
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_build live_feed_bench >/dev/null
bench_npm sim
bench="$build/bench/live/live_feed_bench"

out=$(mktemp -d)
sim_pid=
stop() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$out"
}
trap stop EXIT
env -u PELASO_SIM_DEMO PELASO_SIM_PORT=0 node "$top/sim/src/main.js" >"$out/sim.log" &
sim_pid=$!
. "$top/scripts/wait-until.sh"
wait_until "the simulator" "$out/sim.log" "$sim_pid" grep -q "sim listening on" "$out/sim.log" || exit 1
url=$(sed -n 's/^sim listening on //p' "$out/sim.log" | head -n1)
[ -n "$url" ] || { echo "the simulator did not start" >&2; exit 1; }

# rate (0 = as fast as possible) and frame count per run
runs=("1000 5000" "10000 50000" "0 100000")
printf '%-8s %-6s %8s %9s %12s %9s %9s\n' client rate frames received frames/s p50_us p99_us
for run in "${runs[@]}"; do
  read -r rate count <<<"$run"
  "$bench" "$url" "$rate" "$count" >"$out/pelaso.json"
  node "$top/bench/live/floor.js" "$url" "$rate" "$count" >"$out/floor.json"
  node -e '
    const fs = require("fs");
    const [a, b] = process.argv.slice(1).map((f) => JSON.parse(fs.readFileSync(f, "utf8")));
    const label = a.rate === 0 ? "max" : a.rate;
    for (const r of [a, b])
      console.log(`${r.client.padEnd(8)} ${String(label).padEnd(6)} ${String(r.count).padStart(8)}` +
        ` ${String(r.received).padStart(9)} ${r.fps.toFixed(0).padStart(12)}` +
        ` ${String(r.p50_us).padStart(9)} ${String(r.p99_us).padStart(9)}`);
    const ratio = (x, y) => (y > 0 ? (x / y).toFixed(2) : "n/a");
    console.log(`ratio    ${String(label).padEnd(6)} pelaso/floor: frames/s ${ratio(a.fps, b.fps)}` +
      `, p50 ${ratio(a.p50_us, b.p50_us)}, p99 ${ratio(a.p99_us, b.p99_us)}`);
  ' "$out/pelaso.json" "$out/floor.json"
done
