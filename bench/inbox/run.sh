#!/usr/bin/env bash
# The inbox page with a big inbox (5,000 chats, a 5,000-message thread, an hour of live frames)
# in Chromium against the host's browser mode and the simulator, inside a private virtual desktop.
#   bench/inbox/run.sh [--chats N] [--frames N] [--rounds N] ...
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free. playwright-core comes from e2e/node_modules.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelaso-chat -j"$(nproc)"
[ -d "$top/e2e/node_modules/playwright-core" ] || (cd "$top/e2e" && npm ci --no-audit --no-fund)
[ -d "$top/sim/node_modules/ws" ] || (cd "$top/sim" && npm ci --no-audit --no-fund)

echo "== inbox page (5,000 chats, a 5,000-message thread, 72,000 live frames)"
PELASO_BUILD_DIR=$build "$top/scripts/desktop-session.sh" node "$top/bench/inbox/bench.mjs" "$@"
