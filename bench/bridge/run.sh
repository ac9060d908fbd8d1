#!/usr/bin/env bash
# Bridge round trips in both transports beside a direct peer, inside a private virtual desktop.
#   bench/bridge/run.sh [--calls N] [--blobs N]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelaso-chat -j"$(nproc)"
[ -d "$top/e2e/node_modules/playwright-core" ] || (cd "$top/e2e" && npm ci --no-audit --no-fund)
[ -d "$top/sim/node_modules/ws" ] || (cd "$top/sim" && npm ci --no-audit --no-fund)

echo "== bridge round trips"
PELASO_BUILD_DIR=$build "$top/scripts/desktop-session.sh" node "$top/bench/bridge/bench.mjs" "$@"
