#!/usr/bin/env bash
# The flow editor with a 200-step flow beside a 10-step one, in Chromium against the host's browser
# mode and the simulator, inside a private virtual desktop.
#   bench/automation/run.sh [--steps N] [--rounds N] [--keys N]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free. playwright-core comes from e2e/node_modules.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelaso-chat -j"$(nproc)"
[ -d "$top/e2e/node_modules/playwright-core" ] || (cd "$top/e2e" && npm ci --no-audit --no-fund)

echo "== flow editor (a 200-step flow beside a 10-step one)"
PELASO_BUILD_DIR=$build "$top/scripts/desktop-session.sh" node "$top/bench/automation/bench.mjs" "$@"
