#!/usr/bin/env bash
# Builds the benchmarks and runs them inside a private virtual desktop, printing each table.
#   bench/run.sh [--runs N]
# Uses build/ (or $PELASO_BUILD_DIR); configures it when needed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelaso-chat startup_bench -j"$(nproc)"

echo "== start-up"
"$top/scripts/desktop-session.sh" "$build/bench/startup/startup_bench" "$@"

cmake --build "$build" --target media_bench -j"$(nproc)"
echo "== media proxy"
"$top/scripts/desktop-session.sh" "$build/bench/media/media_bench"

echo "== live feed"
PELASO_BUILD_DIR="$build" "$top/bench/live/run.sh"

echo "== bridge"
PELASO_BUILD_DIR="$build" "$top/bench/bridge/run.sh"

echo "== relay"
PELASO_BUILD_DIR="$build" "$top/bench/relay/run.sh"

echo "== inbox page"
PELASO_BUILD_DIR="$build" "$top/bench/inbox/run.sh"

echo "== memory beside Chromium"
PELASO_BUILD_DIR="$build" "$top/bench/memory/run.sh"

echo "== report charts"
"$top/bench/charts/run.sh"

echo "== campaigns page"
PELASO_BUILD_DIR="$build" "$top/bench/campaigns/run.sh"

echo "== flow editor"
PELASO_BUILD_DIR="$build" "$top/bench/automation/run.sh"
