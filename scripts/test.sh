#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: the simulator's
# tests, the page's tests, the end-to-end tests and the C++ tests (the last two inside a private
# virtual desktop), and the parsers' fuzz targets briefly. The C++ step goes last; the run ends
# with the time each step took.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# A build of its own whose service address is a port of its own, so the tests never meet a demo
# simulator running on the default port.
export PELASO_BUILD_DIR=${PELASO_BUILD_DIR:-$top/build-test}
test_service=${PELASO_TEST_SERVICE:-http://127.0.0.1:18787}
set_up_seconds=$SECONDS
"$top/scripts/build.sh" -DPELASO_WERROR=ON -DPELASO_BUILD_TESTS=ON \
  -DPELASO_API_URL="$test_service" -DPELASO_UPDATE_URL="$test_service/releases/latest.json"
mkdir -p "$top/test-artifacts"

failed=0
timings=("$(printf '%5d s  %s' "$set_up_seconds" "set-up")"
  "$(printf '%5d s  %s' $((SECONDS - set_up_seconds)) "test build")")
step() {
  local name=$1 started=$SECONDS
  echo "== $name"
  shift
  "$@" || { echo "!! failed: $*"; failed=1; }
  timings+=("$(printf '%5d s  %s' $((SECONDS - started)) "$name")")
}

step "simulator" bash -c "cd '$top/sim' && npm test --silent"
step "page" bash -c "cd '$top/frontend' && npm run typecheck --silent && npm test --silent"
step "end-to-end" "$top/scripts/desktop-session.sh" bash -c "cd '$top/e2e' && npm test --silent"
# The parsers' fuzz targets, each for 20 s over its corpus: a regression check.
step "fuzz" "$top/scripts/fuzz.sh" 20
# The package as users install it; needs root for its clean Debian root.
if [ "$(id -u)" = 0 ]; then
  step "package" "$top/scripts/package-test.sh"
else
  echo "== package: skipped (needs root)"
fi
# The C++ tests once more under ASan+UBSan, and the live, relay and client tests under TSan
# (PELASO_SANITIZERS=0 leaves them out of a quick local run).
if [ "${PELASO_SANITIZERS:-1}" = 1 ]; then
  step "host (C++) under ASan+UBSan" "$top/scripts/test-sanitizers.sh" asan
  step "live, relay and client under TSan" "$top/scripts/test-sanitizers.sh" tsan
fi
# The Windows build of the portable core and its tests, cross-built and run under Wine.
step "Windows build under Wine" "$top/scripts/test-windows.sh"
step "host (C++)" "$top/scripts/desktop-session.sh" \
  ctest --test-dir "$PELASO_BUILD_DIR" --output-on-failure --timeout 300 -j2

echo "== time per step (whole run ${SECONDS} s)"
printf '%s\n' "${timings[@]}"
exit "$failed"
