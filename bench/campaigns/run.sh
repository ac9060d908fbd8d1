#!/usr/bin/env bash
# The campaigns page with big broadcasts, in Chromium against the host's browser mode and the
# simulator, inside a private virtual desktop.
#   bench/campaigns/run.sh [--recipients N] [--rounds N]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free. playwright-core comes from e2e/node_modules.
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_build pelaso-chat
bench_npm e2e

echo "== campaigns page (a 10,000-recipient broadcast, 10,000 pasted lines)"
bench_session node "$top/bench/campaigns/bench.mjs" "$@"
