#!/usr/bin/env bash
# The inbox page with a big inbox (5,000 chats, a 5,000-message thread, an hour of live frames)
# in Chromium against the host's browser mode and the simulator, inside a private virtual desktop.
#   bench/inbox/run.sh [--chats N] [--frames N] [--rounds N] ...
# Uses build/ (or $PELASO_BUILD_DIR); the simulator listens on the service port the host was built
# for, so that port must be free. playwright-core comes from e2e/node_modules.
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_build pelaso-chat
bench_npm e2e sim

echo "== inbox page (5,000 chats, a 5,000-message thread, 72,000 live frames)"
bench_session node "$top/bench/inbox/bench.mjs" "$@"
