#!/usr/bin/env bash
# The Windows build, tested under Wine: installs what is missing (mingw-w64, Wine, the source
# lines), cross-builds the libraries into a cached prefix (scripts/windows/build-deps.sh),
# configures build-windows/ with cmake/mingw-w64-x86_64.cmake, builds the portable core and its
# tests and runs them under Wine through ctest, in a Wine prefix inside the build folder, with a
# private Xvfb display for the tray; then the program's browser mode under Wine, driven from
# Chromium against the simulator.
#   PELASO_TEST_SERVICE: the service address compiled in (default http://127.0.0.1:18787), where
#     that run starts the simulator (a worktree of its own gives its own port)
#   PELASO_WINDOWS_BUILD_DIR: the build folder (default build-windows/)
#   PELASO_JOBS: parallel jobs (default: the cores, at most 4)
# Ends with ctest's summary; fails when a test fails or when no test printed its result.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PELASO_WINDOWS_BUILD_DIR:-$top/build-windows}
export PELASO_JOBS=${PELASO_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
test_service=${PELASO_TEST_SERVICE:-http://127.0.0.1:18787}
timings=()
mark() { timings+=("$(printf '%5d s  %s' $((SECONDS - $1)) "$2")"); }

started=$SECONDS
"$top/scripts/windows/setup-tools.sh"
mark "$started" "tools"

started=$SECONDS
deps=$("$top/scripts/windows/build-deps.sh" | tail -n1)
mark "$started" "libraries (prefix $deps)"

# The WebView2 SDK from NuGet (empty without dotnet: the WebView2 shell is then left out).
started=$SECONDS
webview2_sdk=$("$top/scripts/windows/webview2-sdk.sh" "$build" | tail -n1)
mark "$started" "WebView2 SDK${webview2_sdk:+ ($webview2_sdk)}"

started=$SECONDS
. "$top/scripts/ccache-env.sh"
wine_prefix=$build/wine-prefix
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DPELASO_WINDOWS_DEPS="$deps" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$top/scripts/windows/wine-run.sh;$wine_prefix" \
  -DPELASO_WERROR=ON -DPELASO_BUILD_TESTS=ON -DPELASO_WEBVIEW2_SDK="$webview2_sdk" \
  -DPELASO_API_URL="$test_service" -DPELASO_UPDATE_URL="$test_service/releases/latest.json" \
  >/dev/null
cmake --build "$build" -j "$PELASO_JOBS"
mark "$started" "build"

# The Wine prefix is made once, before the tests, so parallel tests never race to make it; a
# wine server lingering a few seconds between programs spares each test its start.
started=$SECONDS
export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# A new prefix's own wine server is waited for first: a second one for the same prefix refuses
# to start (exit 2).
if [ ! -f "$wine_prefix/system.reg" ]; then
  wine wineboot --init
  wineserver -w
fi
# (Exit 2: one still runs for this prefix, left by an earlier run's last programs; it serves.)
wineserver -p10 || [ $? = 2 ]
# The tray tests need a display: a private Xvfb for this run, stopped by its id when the step ends.
display_file=$build/xvfb-display
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>"$build/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 300); do
  [ -s "$display_file" ] || ! kill -0 "$xvfb_pid" 2>/dev/null && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "!! Xvfb did not start (see $build/xvfb.log)" >&2; exit 1; }
export DISPLAY=:$(cat "$display_file")
log=$build/ctest-wine.log
status=0
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$PELASO_JOBS" 2>&1 | tee "$log" ||
  status=1
mark "$started" "tests under Wine"

# Browser mode of the Windows program under Wine, driven from Chromium on this side against the
# simulator on the build's service port (e2e/tests/windows-browser-mode.test.js).
started=$SECONDS
if [ -x /usr/bin/chromium ] && command -v node >/dev/null; then
  for dir in sim e2e; do
    [ -d "$top/$dir/node_modules" ] || (cd "$top/$dir" && npm ci --no-audit --no-fund >/dev/null)
  done
  if ! (cd "$top/e2e" && PELASO_WINDOWS_BUILD_DIR=$build node --test tests/windows-browser-mode.test.js) \
    >"$build/e2e-wine.log" 2>&1; then
    status=1
    tail -n 40 "$build/e2e-wine.log" >&2
    echo "!! browser mode under Wine failed (see $build/e2e-wine.log)" >&2
  fi
  grep -E '^# (pass|fail|skipped) ' "$build/e2e-wine.log" | sed 's/^# /browser mode under Wine: /' ||
    true
else
  echo "browser mode under Wine: skipped (no /usr/bin/chromium or node; scripts/setup.sh installs them)"
fi
wineserver -w
mark "$started" "browser mode under Wine"

# A program that never started (a 32-bit one without wine32, a missing DLL) prints no result.
if ! grep -qE '^[0-9]+% tests passed, [0-9]+ tests failed out of [1-9][0-9]*' "$log"; then
  echo "!! no test results under Wine (see $log)" >&2
  status=1
fi
echo "== Windows build, time per step (${SECONDS} s)"
printf '%s\n' "${timings[@]}"
exit "$status"
