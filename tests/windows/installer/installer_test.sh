#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix made afresh in the build folder:
#   installer_test.sh <stand-in 0.1.0.exe> <stand-in 0.2.0.exe> <work folder>
# Builds installers around two versions of a stand-in program (tests/windows/installer/
# stand_in_program.cpp), the first signed with a throwaway certificate; installs silently, finds
# the program where the Start-menu shortcut points, updates it the way the app does (the running
# copy starts the installer with /S and quits), checks that a copy that keeps running is never
# overwritten, and uninstalls silently with and without /REMOVESETTINGS.
set -uo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
old_program=$1 new_program=$2 work=$3
build_installer=$top/packaging/windows/build-installer.sh

. "$top/scripts/checks.sh"

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset DISPLAY
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # This prefix's own server and whatever still runs in it; other prefixes are left alone.
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
wine wineboot --init >"$work/wineboot.log" 2>&1
wineserver -w

# --- building, and signing with a throwaway certificate --------------------------------------
password="throwaway-$RANDOM-$RANDOM"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Pelaso Test Signing" \
  -addext keyUsage=critical,digitalSignature -addext extendedKeyUsage=codeSigning \
  -keyout "$work/sign-key.pem" -out "$work/sign-cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/sign-key.pem" -in "$work/sign-cert.pem" \
  -passout "pass:$password" -out "$work/sign.p12"
printf 'MZ not really the WebView2 loader\n' >"$work/WebView2Loader.dll"
mkdir -p "$work/bare"
cp "$work/WebView2Loader.dll" "$work/bare/WebView2Loader.dll"
printf 'the loader licence\n' >"$work/WebView2Loader-LICENSE.txt"

PELASO_WINDOWS_SIGN_PKCS12=$work/sign.p12 PELASO_WINDOWS_SIGN_PASSWORD=$password \
  "$build_installer" --program "$old_program" --version 0.1.0 \
  --webview2-loader "$work/WebView2Loader.dll" --out "$work/pelaso-chat-setup-0.1.0.exe" \
  >"$work/build-0.1.0.log" 2>&1
check "builds the signed installer" test -s "$work/pelaso-chat-setup-0.1.0.exe" ||
  cat "$work/build-0.1.0.log"
! "$build_installer" --program "$new_program" --version 0.2.0 \
  --webview2-loader "$work/bare/WebView2Loader.dll" --out "$work/unlicensed-setup.exe" \
  >"$work/build-unlicensed.log" 2>&1
check "a loader without its licence text is refused" test ! -e "$work/unlicensed-setup.exe"
"$build_installer" --program "$new_program" --version 0.2.0 \
  --out "$work/pelaso-chat-setup-0.2.0.exe" >"$work/build-0.2.0.log" 2>&1
check "builds an unsigned installer" test -s "$work/pelaso-chat-setup-0.2.0.exe" ||
  cat "$work/build-0.2.0.log"
"$build_installer" --program "$new_program" --version 0.2.0 --wait-seconds 1 \
  --out "$work/impatient-setup.exe" >"$work/build-impatient.log" 2>&1
check "builds an installer that waits only a second" test -s "$work/impatient-setup.exe" ||
  cat "$work/build-impatient.log"
check "the password is in no output of the build" \
  bash -c '! grep -rqF -- "$1" "$2"/build-*.log' _ "$password" "$work"

verifies() { osslsigncode verify -CAfile "$work/sign-cert.pem" -in "$1" >"$work/verify.log" 2>&1; }
does_not_verify() { ! verifies "$1"; }
check "the installer's signature verifies with the certificate" \
  verifies "$work/pelaso-chat-setup-0.1.0.exe"
check "an unsigned installer does not verify" does_not_verify "$work/pelaso-chat-setup-0.2.0.exe"
cp "$work/pelaso-chat-setup-0.1.0.exe" "$work/tampered.exe"
printf 'X' | dd of="$work/tampered.exe" bs=1 seek=4096 conv=notrunc status=none
check "a changed installer does not verify" does_not_verify "$work/tampered.exe"

# --- a silent install into the fresh prefix --------------------------------------------------
stand_in() { wine "$old_program" "$@" 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null; }
local_appdata=$(unix_path "$(stand_in --folder local)")
roaming=$(unix_path "$(stand_in --folder roaming)")
[ -d "$local_appdata" ] && [ -d "$roaming" ] || { echo "no known folders in the prefix" >&2; exit 1; }
instdir="$local_appdata/Programs/Pelaso Chat"
log=$local_appdata/pelaso-stand-in.log
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\PelasoChat'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
reg_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
has_key() { wine reg query "$1" >/dev/null 2>&1; }
no_key() { ! has_key "$1"; }

wine "$work/pelaso-chat-setup-0.1.0.exe" /S
status=$?
wineserver -w
check "the silent install succeeds" test "$status" = 0
installed_version() { wine "$instdir/pelaso-chat.exe" --version 2>/dev/null | tr -d '\r'; }
check "installs the program under %LOCALAPPDATA%\\Programs\\Pelaso Chat" \
  test "$(installed_version)" = 0.1.0
check "the WebView2 loader lies beside the program" \
  cmp -s "$instdir/WebView2Loader.dll" "$work/WebView2Loader.dll"
check "with its licence text" \
  cmp -s "$instdir/WebView2Loader-LICENSE.txt" "$work/WebView2Loader-LICENSE.txt"
check "the installed program is signed" verifies "$instdir/pelaso-chat.exe"
check "the uninstaller is signed" verifies "$instdir/uninstall.exe"
check "a silent install starts nothing" test ! -e "$log"
target=$(stand_in --shortcut-target "Pelaso Chat.lnk")
check "the Start-menu shortcut points at the installed program" \
  test "$(unix_path "$target")" -ef "$instdir/pelaso-chat.exe"
check "the program there is the one installed" \
  test "$(wine "$(unix_path "$target")" --version 2>/dev/null | tr -d '\r')" = 0.1.0
check "the uninstaller is registered for the user" \
  test "$(reg_value "$uninstall_key" QuietUninstallString)" = "\"$(winepath -w "$instdir" 2>/dev/null)\\uninstall.exe\" /S"
check "the registration names the version" test "$(reg_value "$uninstall_key" DisplayVersion)" = 0.1.0

# --- an update: a copy that keeps running is never overwritten ------------------------------
release_file=$work/release-hold
wine "$instdir/pelaso-chat.exe" --hold "$(winepath -w "$release_file" 2>/dev/null)" >/dev/null 2>&1 &
held=$!
pids+=("$held")
. "$top/scripts/wait-until.sh"
if WAIT_LIMIT=120 wait_until "the running copy" /dev/null "$held" grep -qs "0.1.0 started --hold" "$log"; then
  wine "$work/impatient-setup.exe" /S
  status=$?
  check "the installer gives up while the program keeps running" test "$status" = 2
  check "and leaves the running copy's files alone" test "$(installed_version)" = 0.1.0
else
  check "the installed program holds its lock" false
fi
touch "$release_file"
wait "$held"
wineserver -w

# --- an update as the app makes it: the running copy starts the installer with /S, quits ------
setup_path=$(winepath -w "$work/pelaso-chat-setup-0.2.0.exe" 2>/dev/null)
wine "$instdir/pelaso-chat.exe" --update "$setup_path" >/dev/null 2>&1
wineserver -w  # the installer, and the program it starts again, have ended
check "the update replaced the program" test "$(installed_version)" = 0.2.0
check "the update started the new version again" grep -qx "0.2.0 started" "$log"
check "the registration names the new version" test "$(reg_value "$uninstall_key" DisplayVersion)" = 0.2.0

# --- a silent uninstall keeps the settings and the sign-in ----------------------------------
service=http://127.0.0.1:18787
settings_dir=$roaming/pelaso-chat
arrange_user_data() {
  mkdir -p "$settings_dir" "$local_appdata/pelaso-chat/EBWebView"
  printf '{\n  "email": "agent@demo.test"\n}\n' >"$settings_dir/settings.json"
  printf 'profile\n' >"$local_appdata/pelaso-chat/EBWebView/state"
  stand_in --store-credential "$service" refresh-token >/dev/null
  wine reg add "$run_key" /v PelasoChat /t REG_SZ /d "\"$(winepath -w "$instdir" 2>/dev/null)\\pelaso-chat.exe\" --hidden" /f >/dev/null 2>&1
}
uninstall_and_wait() {
  wine "$instdir/uninstall.exe" "$@"
  wineserver -w  # the uninstaller runs from a copy of itself, which it waits for
}
arrange_user_data
check "the test's Run value is in place" test -n "$(reg_value "$run_key" PelasoChat)"
uninstall_and_wait /S
check "the uninstaller removes the program's files and folder" test ! -e "$instdir"
check "the uninstaller removes the Start-menu shortcut" \
  test ! -e "$(unix_path "$(stand_in --folder programs)")/Pelaso Chat.lnk"
check "the uninstaller removes its registration" no_key "$uninstall_key"
check "the uninstaller removes the Run value" test -z "$(reg_value "$run_key" PelasoChat)"
check "settings stay without /REMOVESETTINGS" test -s "$settings_dir/settings.json"
check "the stored sign-in stays without /REMOVESETTINGS" \
  test "$(stand_in --credential "$service")" = refresh-token

# --- and with /REMOVESETTINGS everything of the user's goes too -----------------------------
wine "$work/pelaso-chat-setup-0.2.0.exe" /S
wineserver -w
check "installs again" test -s "$instdir/pelaso-chat.exe"
arrange_user_data
stand_in --store-credential other-service other-token >/dev/null
uninstall_and_wait /S /REMOVESETTINGS
check "/REMOVESETTINGS removes the settings folder" test ! -e "$settings_dir"
check "/REMOVESETTINGS removes the program's local data" test ! -e "$local_appdata/pelaso-chat"
check "/REMOVESETTINGS removes the stored sign-in" test -z "$(stand_in --credential "$service")"
check "every credential of the program's service goes, whatever its address" \
  test -z "$(stand_in --credential other-service)"
check "the program's files are gone" test ! -e "$instdir"

if [ "$failed" = 0 ]; then
  # The prefix (some 700 MB) stays only when there is something to look at.
  wineserver -k 2>/dev/null || true
  wineserver -w
  rm -rf "$WINEPREFIX"
fi
finish
