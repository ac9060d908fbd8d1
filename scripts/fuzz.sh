#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer, UBSan) and runs each
# for the given seconds over its corpus in fuzz/corpus/<target>/. New inputs go to a scratch
# folder in the build folder, never into the repository; a crash's input lands in
# <build>/findings/<target>/. Exits non-zero when a target broke.
#   scripts/fuzz.sh [seconds] [target...]     (default: 60 seconds, every target)
#   scripts/fuzz.sh --replay DIR target        runs the inputs in DIR once (e.g. fuzz/pending/<target>)
# FUZZ_FLAGS adds libFuzzer flags, e.g. FUZZ_FLAGS="-fork=1 -ignore_crashes=1" to go on past crashes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PELASO_FUZZ_BUILD_DIR:-$top/build-fuzz}
targets=(envelope feed_message relay_control media_target access_guard base64 release_manifest settings file_name address_vetting)

. "$top/scripts/ccache-env.sh"
generator=()
command -v ninja >/dev/null 2>&1 && [ ! -f "$build/Makefile" ] && generator=(-G Ninja)
cmake -S "$top/fuzz" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)"

if [ "${1:-}" = --replay ]; then
  exec "$build/${3:?usage: $0 --replay DIR target}_fuzz" "$2"/*
fi

seconds=${1:-60}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && targets=("$@")
failed=()
for t in "${targets[@]}"; do
  scratch="$build/scratch/$t" findings="$build/findings/$t" log="$build/$t.log"
  mkdir -p "$scratch" "$findings"
  # shellcheck disable=SC2086
  if "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/" ${FUZZ_FLAGS:-} "$scratch" "$top/fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result="BROKE (see $log)"
    failed+=("$t")
  fi
  runs=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  echo "fuzz $t: ${runs:-?} runs in ${seconds}s, $result"
  grep -a -m3 -E '^property broken|ERROR: (Address|Undefined|libFuzzer)|runtime error' "$log" || true
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: broke: ${failed[*]}"; exit 1; }
