#!/usr/bin/env bash
# Builds the benchmarks and runs them inside a private virtual desktop, printing each table.
#   bench/run.sh [--runs N]
# Uses build/ (or $PELASO_BUILD_DIR); configures it when needed.
set -euo pipefail
. "$(dirname "$0")/support/preamble.sh"
bench_build pelaso-chat startup_bench

echo "== start-up"
"$top/scripts/desktop-session.sh" "$build/bench/startup/startup_bench" "$@"

bench_build media_bench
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
