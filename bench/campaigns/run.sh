#!/usr/bin/env bash
# The campaigns page with big broadcasts, in Chromium against the host's browser mode and the
# simulator, inside a private virtual desktop.
#   bench/campaigns/run.sh [--recipients N] [--rounds N]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free. playwright-core comes from e2e/node_modules.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelaso-chat -j"$(nproc)"

echo "== campaigns page (a 10,000-recipient broadcast, 10,000 pasted lines)"
PELASO_BUILD_DIR=$build "$top/scripts/desktop-session.sh" node "$top/bench/campaigns/bench.mjs" "$@"
