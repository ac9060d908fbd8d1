#!/usr/bin/env bash
# The C++ tests under the sanitizers, each kind in a build folder of its own (-O1, unity build, no
# benchmarks, no real-window tests, so both builds fit a CI run on two cores):
#   scripts/test-sanitizers.sh asan   every C++ test under AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test-sanitizers.sh tsan   the net, live, relay and client tests under ThreadSanitizer
# Runs inside scripts/desktop-session.sh like the other C++ tests. Build folders: build-asan and
# build-tsan (or $PELASO_ASAN_BUILD_DIR / $PELASO_TSAN_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
suppressions=$top/scripts/sanitizers
test_service=${PELASO_TEST_SERVICE:-http://127.0.0.1:18787}

build() {  # <kind> <folder> [targets...]
  local kind=$1 dir=$2
  shift 2
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  . "$top/scripts/ccache-env.sh"
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELASO_WERROR=ON \
    -DPELASO_BUILD_TESTS=ON -DPELASO_BUILD_BENCH=OFF -DPELASO_SANITIZE="$kind" \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 \
    -DPELASO_API_URL="$test_service" \
    -DPELASO_UPDATE_URL="$test_service/releases/latest.json" >/dev/null
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
}

case "${1:-}" in
  asan)
    dir=${PELASO_ASAN_BUILD_DIR:-$top/build-asan}
    build address,undefined "$dir"
    export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1
    export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1
    exec "$top/scripts/desktop-session.sh" \
      ctest --test-dir "$dir" --output-on-failure --timeout 600 -j2
    ;;
  tsan)
    dir=${PELASO_TSAN_BUILD_DIR:-$top/build-tsan}
    build thread "$dir" net_tests live_feed_tests relay_tests client_tests
    export TSAN_OPTIONS="suppressions=$suppressions/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
    exec "$top/scripts/desktop-session.sh" bash -c '
      ctest --test-dir "$1" --output-on-failure --timeout 900 -j2 -R "^(net|live|relay)[.]" &&
      "$1/tests/service/client_tests"' _ "$dir"
    ;;
  *)
    echo "usage: $0 asan|tsan" >&2
    exit 2
    ;;
esac
