#!/usr/bin/env bash
# The installer around the real pelaso-chat.exe under Wine, in a Wine prefix made afresh:
#   real_program_test.sh <installer.exe> <stand-in program.exe> <box_reader.exe> <work folder>
# Installs silently, finds the program where the Start-menu shortcut points (read by the
# stand-in), starts it there and sees its offer of the WebView2 runtime (Wine has none) in the
# message box, declines it and sees the program end cleanly, then uninstalls silently. Needs a
# display (DISPLAY) for the box.
set -uo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
installer=$1 stand_in_program=$2 box_reader=$3 work=$4

. "$top/scripts/checks.sh"

[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: the message box needs one" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
program_pid=
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  # This prefix's own server and whatever still runs in it; other prefixes are left alone.
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
wine wineboot --init >"$work/wineboot.log" 2>&1
wineserver -w

stand_in() { wine "$stand_in_program" "$@" 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null; }

wine "$installer" /S
status=$?
wineserver -w
check "the silent install of the real program succeeds" test "$status" = 0
program=$(unix_path "$(stand_in --shortcut-target "Pelaso Chat.lnk")")
check "the Start-menu shortcut points at an installed pelaso-chat.exe" test -f "$program"
check "the installed program is the app" \
  test "$(wine "$program" --version 2>/dev/null | tr -d '\r')" = "pelaso-chat dev"
check "the WebView2 loader lies beside it" test -s "$(dirname "$program")/WebView2Loader.dll"
check "with the SDK's licence text" \
  grep -q "Copyright (C) Microsoft Corporation" "$(dirname "$program")/WebView2Loader-LICENSE.txt"

wine "$program" >"$work/program.out" 2>"$work/program.err" &
program_pid=$!
box=$(wine "$box_reader" "Pelaso Chat" 2>/dev/null | tr -d '\r')
check "the installed program offers the WebView2 runtime in its box" \
  grep -q "^Pelaso Chat memerlukan Microsoft Edge WebView2 Runtime, yang belum terpasang" <<<"$box"
check "the box asks to open the download page" grep -q "Buka halaman unduhan WebView2 Runtime" <<<"$box"
wait "$program_pid"
status=$?
program_pid=
check "declined, the program ends cleanly" test "$status" = 0
check "with no start error" bash -c '! grep -q "^Error: " "$1"' _ "$work/program.err"

instdir=$(dirname "$program")
wine "$instdir/uninstall.exe" /S
wineserver -w  # the uninstaller runs from a copy of itself, which it waits for
check "the uninstaller removes the program" test ! -e "$instdir"
check "and its Start-menu shortcut" \
  test ! -e "$(unix_path "$(stand_in --folder programs)")/Pelaso Chat.lnk"

if [ "$failed" = 0 ]; then
  # The prefix (some 700 MB) stays only when there is something to look at.
  wineserver -k 2>/dev/null || true
  wineserver -w
  rm -rf "$WINEPREFIX"
fi
finish
