#!/usr/bin/env bash
# The reports' chart with 30 days of hourly traffic for 5 numbers, in Chromium.
#   bench/charts/run.sh [--runs N] [--hours N] [--numbers N]
# Needs the front end's node_modules (Vite, Vue, Chart.js) and playwright-core from e2e/.
set -euo pipefail
. "$(dirname "$0")/../support/preamble.sh"
bench_npm frontend e2e
echo "== report chart (720 hourly buckets, 5 numbers)"
node "$top/bench/charts/bench.mjs" "$@"
