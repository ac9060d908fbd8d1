#!/usr/bin/env bash
# Idle cost of the real window (signed in, inbox shown; then hidden to the tray) under Xvfb.
#   bench/idle/run.sh [--seconds 120] [--settle 20] [--runs 2]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelaso-chat -j"$(nproc)"
[ -d "$top/sim/node_modules/ws" ] || (cd "$top/sim" && npm ci --no-audit --no-fund)

echo "== idle window (signed in, then hidden to the tray)"
PELASO_BUILD_DIR=$build "$top/scripts/desktop-session.sh" node "$top/bench/idle/bench.mjs" "$@"
