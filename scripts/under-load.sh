#!/usr/bin/env bash
# Runs a command while every core is busy (stress-ng's CPU workers), to show that tests wait for
# state and not for time: CI meets a machine loaded like this.
#   scripts/under-load.sh [--runs N] CMD [ARGS...]
# Runs CMD N times in a row (1 unless set), prints each run's result and time, and ends with the
# count of failed runs as its status (0: all passed). The load stops with the last run, or after
# LOAD_LIMIT seconds (7200 unless set) if this script is killed without its clean-up.
set -euo pipefail

runs=1
if [ "${1:-}" = "--runs" ]; then runs=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: $0 [--runs N] CMD [ARGS...]" >&2; exit 2; }

workers=${LOAD_WORKERS:-$(nproc)}
stress-ng --cpu "$workers" --timeout "${LOAD_LIMIT:-7200}" --quiet &
load_pid=$!
cleanup() {
  local status=$?
  # stress-ng ends its workers when it is told to end.
  kill "$load_pid" 2>/dev/null || true
  wait "$load_pid" 2>/dev/null || true
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failed=0
for ((run = 1; run <= runs; run++)); do
  start=$SECONDS
  if "$@"; then result=passed; else result=failed; failed=$((failed + 1)); fi
  echo "under load ($workers CPU workers): run $run of $runs $result in $((SECONDS - start)) s"
done
echo "under load: $((runs - failed)) of $runs runs passed"
exit "$failed"
