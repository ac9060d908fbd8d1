#!/usr/bin/env bash
# Memory of the signed-in inbox over a working stretch: the real window against Chromium showing
# the same page as an app window, inside a private virtual desktop.
#   bench/memory/run.sh [--minutes 60] [--every 5] [--runs 1]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free. playwright-core comes from e2e/node_modules.
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_build pelaso-chat
bench_npm e2e sim

echo "== memory beside Chromium (signed-in inbox, a 5,000-message chat, live frames at 20/s)"
bench_session node "$top/bench/memory/bench.mjs" "$@"
