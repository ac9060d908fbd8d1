#!/usr/bin/env bash
# The reports' chart with 30 days of hourly traffic for 5 numbers, in Chromium.
#   bench/charts/run.sh [--runs N] [--hours N] [--numbers N]
# Needs the front end's node_modules (Vite, Vue, Chart.js) and playwright-core from e2e/.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
[ -d "$top/frontend/node_modules/vite" ] || (cd "$top/frontend" && npm ci --no-audit --no-fund)
[ -d "$top/e2e/node_modules/playwright-core" ] || (cd "$top/e2e" && npm ci --no-audit --no-fund)
echo "== report chart (720 hourly buckets, 5 numbers)"
node "$top/bench/charts/bench.mjs" "$@"
