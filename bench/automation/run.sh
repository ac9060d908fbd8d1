#!/usr/bin/env bash
# The flow editor with a 200-step flow beside a 10-step one, in Chromium against the host's browser
# mode and the simulator, inside a private virtual desktop.
#   bench/automation/run.sh [--steps N] [--rounds N] [--keys N]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free. playwright-core comes from e2e/node_modules.
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_build pelaso-chat
bench_npm e2e

echo "== flow editor (a 200-step flow beside a 10-step one)"
bench_session node "$top/bench/automation/bench.mjs" "$@"
