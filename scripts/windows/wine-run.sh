#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own (never ~/.wine); ctest uses it as
# CMAKE_CROSSCOMPILING_EMULATOR with the prefix as its first argument:
#   scripts/windows/wine-run.sh <wine-prefix> program.exe [arguments...]
# The prefix is made on first use. Wine's own messages are off; the program's output is kept.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <wine-prefix> program.exe [arguments...]" >&2; exit 2; }
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
# No Mono or Gecko installer prompts while the prefix is made: the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
