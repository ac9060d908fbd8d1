#!/usr/bin/env bash
# Memory of the signed-in inbox over a working stretch: the real window against Chromium showing
# the same page as an app window, inside a private virtual desktop.
#   bench/memory/run.sh [--minutes 60] [--every 5] [--runs 1]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free. playwright-core comes from e2e/node_modules.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelaso-chat -j"$(nproc)"
[ -d "$top/e2e/node_modules/playwright-core" ] || (cd "$top/e2e" && npm ci --no-audit --no-fund)
[ -d "$top/sim/node_modules/ws" ] || (cd "$top/sim" && npm ci --no-audit --no-fund)

echo "== memory beside Chromium (signed-in inbox, a 5,000-message chat, live frames at 20/s)"
PELASO_BUILD_DIR=$build "$top/scripts/desktop-session.sh" node "$top/bench/memory/bench.mjs" "$@"
