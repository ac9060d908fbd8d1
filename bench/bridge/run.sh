#!/usr/bin/env bash
# Bridge round trips in both transports beside a direct peer, inside a private virtual desktop.
#   bench/bridge/run.sh [--calls N] [--blobs N]
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free.
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_build pelaso-chat
bench_npm e2e sim

echo "== bridge round trips"
bench_session node "$top/bench/bridge/bench.mjs" "$@"
