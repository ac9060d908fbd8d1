#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own (never ~/.wine); ctest uses it as
# CMAKE_CROSSCOMPILING_EMULATOR with the prefix as its first argument:
#   scripts/windows/wine-run.sh <wine-prefix> program.exe [arguments...]
# The prefix is made on first use. Wine's own messages are off; the program's output is kept.
#
# The program's output goes through this script, so that a Wine process the program started
# (the wine server's helpers, which live on) cannot keep ctest's pipe open after the program
# ended: ctest would wait for it until the test's time limit. And under parallel load Wine now
# and then leaves a program that has finished hanging in its exit: a test program is finished
# once Google Test printed its summary, a listing once it printed its list; if the program has
# not ended 30 s after that, it is ended here (its result stands as printed: ctest judges the
# Windows tests by their output).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <wine-prefix> program.exe [arguments...]" >&2; exit 2; }
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
# No Mono or Gecko installer prompts while the prefix is made: the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

grace=30
listing=0
for arg in "$@"; do [ "$arg" = "--gtest_list_tests" ] && listing=1; done

# One run of the program; sets `status` and `printed` (lines of output).
run_once() {
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/wine-run.XXXXXX")
  mkfifo "$fifo"
  wine "$@" >"$fifo" 2>&1 &
  pid=$!
  exec 3<"$fifo"
  rm -f "$fifo"

  printed=0
  finished_at=
  while :; do
    line=
    IFS= read -r -t 5 line <&3 && status=0 || status=$?
    if ((status == 0)); then
      printf '%s\n' "$line"
      printed=$((printed + 1))
      if [[ $line =~ ^\[==========\]\ [0-9]+\ tests?\ from\ .*\ ran\. ]] || ((listing)); then
        finished_at=$SECONDS
      fi
      continue
    fi
    [ -z "$line" ] || { printf '%s' "$line"; printed=$((printed + 1)); }
    ((status > 128)) || break # the end of the output
    # The program ended but its output is still open: a Wine process it started (the server's
    # helpers) holds it. What the program wrote has been read.
    kill -0 "$pid" 2>/dev/null || break
    if [ -n "$finished_at" ] && ((SECONDS - finished_at > grace)); then
      echo "wine-run: $(basename "$1") printed its results but had not ended ${grace} s later: ended" >&2
      kill "$pid" 2>/dev/null || true
      break
    fi
  done
  exec 3<&-
  set +e
  wait "$pid"
  status=$?
  set -e
}

# Now and then, under parallel load, Wine fails to start a program at all: it ends at once,
# having printed nothing (every program here prints, Google Test's first). That is no result of
# the program's: it gets a second start.
run_once "$@"
if ((status != 0 && printed == 0)); then
  echo "wine-run: $(basename "$1") ended ($status) before printing anything: started again" >&2
  run_once "$@"
fi
exit "$status"
