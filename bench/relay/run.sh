#!/usr/bin/env bash
# Builds the relay benchmark's programs and runs it (see bench/README.md, "relay/").
#   bench/relay/run.sh [--peer native|node] [--bytes N] [--runs N] [--idle N] [--busy N] [--busy-bytes N]
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_build relay_bench_host relay_bench_echo relay_bench_service
command -v websockify >/dev/null || { echo "websockify is missing: scripts/setup.sh installs it"; exit 1; }
node "$top/bench/relay/bench.mjs" "$build" "$@"
