#!/usr/bin/env bash
# Idle cost of the real window (signed in, inbox shown; then hidden to the tray) under Xvfb.
#   bench/idle/run.sh [--seconds 120] [--settle 20] [--runs 2]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free.
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_build pelaso-chat
bench_npm sim

echo "== idle window (signed in, then hidden to the tray)"
bench_session node "$top/bench/idle/bench.mjs" "$@"
