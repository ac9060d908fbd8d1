# The start every benchmark's run.sh shares, sourced after `set -euo pipefail`:
#   . "$(dirname "$0")/../support/preamble.sh"
# Sets `top` (the repository) and `build` (build/, or $PELASO_BUILD_DIR). Then:
#   bench_build TARGET...     configures the build folder when it has no cache yet and builds
#                             those targets (-j$PELASO_BUILD_JOBS, all cores by default)
#   bench_npm DIR...          installs DIR/node_modules (e2e, sim, frontend) when missing
#   bench_session CMD...      runs CMD inside a private virtual desktop, with PELASO_BUILD_DIR set
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}

bench_build() {
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target "$@" -j"${PELASO_BUILD_JOBS:-$(nproc)}"
}

bench_npm() {
  local dir
  for dir in "$@"; do
    [ -f "$top/$dir/node_modules/.package-lock.json" ] || (cd "$top/$dir" && npm ci --no-audit --no-fund)
  done
}

bench_session() {
  PELASO_BUILD_DIR=$build "$top/scripts/desktop-session.sh" "$@"
}
