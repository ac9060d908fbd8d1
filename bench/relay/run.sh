#!/usr/bin/env bash
# Builds the relay benchmark's programs and runs it (see bench/README.md, "relay/").
#   bench/relay/run.sh [--bytes N] [--runs N] [--idle N] [--busy N] [--busy-bytes N]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target relay_bench_host relay_bench_echo -j"$(nproc)"
command -v websockify >/dev/null || { echo "websockify is missing: scripts/setup.sh installs it"; exit 1; }
node "$top/bench/relay/bench.mjs" "$build" "$@"
