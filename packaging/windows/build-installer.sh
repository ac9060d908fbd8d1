#!/usr/bin/env bash
# Builds the Windows installer (NSIS, packaging/windows/pelaso-chat.nsi) around a built program:
#   packaging/windows/build-installer.sh --program build-windows/host/pelaso-chat.exe \
#     --version 1.4.0 --out build-release/pelaso-chat-setup-1.4.0.exe [--webview2-loader DLL] \
#     [--wait-seconds N]
# --wait-seconds: how long the installer waits for a running copy of the program to end before
# it gives up (exit code 2) rather than overwrite it; 60 by default.
# The installer installs the program for the signed-in user under
# %LOCALAPPDATA%\Programs\Pelaso Chat (no administrator rights), with the WebView2 loader beside it
# when one is given.
#
# Authenticode: with PELASO_WINDOWS_SIGN_PKCS12 naming a PKCS#12 file (certificate and key), the
# program, the uninstaller and the installer are signed with osslsigncode (SHA-256). Its password:
# PELASO_WINDOWS_SIGN_PASSWORD_FILE names a file holding it (preferred), or
# PELASO_WINDOWS_SIGN_PASSWORD holds it; neither is ever printed or put on a command line.
# PELASO_WINDOWS_SIGN_TIMESTAMP names an RFC 3161 time-stamping service (optional; without it
# the signatures stop verifying when the certificate expires).
#
#   packaging/windows/build-installer.sh --sign FILE   signs FILE in place (used by makensis for
#                                                      the uninstaller)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

sign_in_place() {
  local file=$1 password
  if [ -n "${PELASO_WINDOWS_SIGN_PASSWORD_FILE:-}" ]; then
    password=$(cat "$PELASO_WINDOWS_SIGN_PASSWORD_FILE")
  else
    password=${PELASO_WINDOWS_SIGN_PASSWORD:-}
  fi
  local args=(sign -pkcs12 "$PELASO_WINDOWS_SIGN_PKCS12" -readpass - -h sha256
    -n "Pelaso Chat" -in "$file" -out "$file.signed")
  [ -n "${PELASO_WINDOWS_SIGN_TIMESTAMP:-}" ] && args+=(-ts "$PELASO_WINDOWS_SIGN_TIMESTAMP")
  rm -f "$file.signed"
  # The password reaches osslsigncode on its standard input only.
  if ! printf '%s' "$password" | osslsigncode "${args[@]}" >/dev/null; then
    rm -f "$file.signed"
    echo "build-installer: signing $file failed" >&2
    return 1
  fi
  mv -f "$file.signed" "$file"
}

if [ "${1:-}" = --sign ]; then
  [ $# = 2 ] || { echo "usage: $0 --sign FILE" >&2; exit 2; }
  sign_in_place "$2"
  exit
fi

program="" version="" out="" loader="" wait_seconds=60
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --webview2-loader) loader=$2; shift 2 ;;
    --wait-seconds) wait_seconds=$2; shift 2 ;;
    *) echo "build-installer: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$program" ] || [ -z "$out" ] || ! [[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "usage: $0 --program EXE --version MAJOR.MINOR.PATCH --out SETUP.exe [--webview2-loader DLL]" >&2
  exit 2
fi
[[ "$wait_seconds" =~ ^[1-9][0-9]{0,3}$ ]] ||
  { echo "build-installer: --wait-seconds takes 1 to 9999" >&2; exit 2; }
[ -f "$program" ] || { echo "build-installer: no program at $program" >&2; exit 1; }
[ -z "$loader" ] || [ -f "$loader" ] || { echo "build-installer: no loader at $loader" >&2; exit 1; }
# The loader ships with its licence text: beside it (as the build puts it) or the package's own.
license=""
if [ -n "$loader" ]; then
  for candidate in "$(dirname "$loader")/WebView2Loader-LICENSE.txt" \
    "$(dirname "$loader")/../../../LICENSE.txt"; do
    [ -f "$candidate" ] && { license=$candidate; break; }
  done
  [ -n "$license" ] || {
    echo "build-installer: no licence text beside $loader (WebView2Loader-LICENSE.txt, the LICENSE.txt of Microsoft.Web.WebView2)" >&2
    exit 1
  }
fi
command -v makensis >/dev/null || { echo "build-installer: makensis missing (Debian: nsis)" >&2; exit 1; }

signing=0
if [ -n "${PELASO_WINDOWS_SIGN_PKCS12:-}" ]; then
  [ -f "$PELASO_WINDOWS_SIGN_PKCS12" ] ||
    { echo "build-installer: PELASO_WINDOWS_SIGN_PKCS12 names no file" >&2; exit 1; }
  command -v osslsigncode >/dev/null ||
    { echo "build-installer: osslsigncode missing (Debian: osslsigncode)" >&2; exit 1; }
  signing=1
fi

mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
stage=$(mktemp -d "${TMPDIR:-/tmp}/pelaso-installer.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# The program goes in as given, or signed when a certificate is given (the WebView2 loader keeps
# its maker's signature).
cp "$program" "$stage/pelaso-chat.exe"
defines=(-DVERSION="$version" -DPROGRAM="$stage/pelaso-chat.exe" -DOUTFILE="$out.partial"
  -DWAIT_TICKS=$((wait_seconds * 10)))
if [ -n "$loader" ]; then
  cp "$loader" "$stage/WebView2Loader.dll"
  cp "$license" "$stage/WebView2Loader-LICENSE.txt"
  defines+=(-DWEBVIEW2_LOADER="$stage/WebView2Loader.dll"
    -DWEBVIEW2_LICENSE="$stage/WebView2Loader-LICENSE.txt")
fi
if [ "$signing" = 1 ]; then
  sign_in_place "$stage/pelaso-chat.exe"
  defines+=(-DSIGN_COMMAND="\"$here/build-installer.sh\" --sign \"%1\"")
fi
rm -f "$out.partial"
if ! makensis -V2 -NOCD "${defines[@]}" "$here/pelaso-chat.nsi" >"$stage/makensis.log" 2>&1; then
  cat "$stage/makensis.log" >&2
  rm -f "$out.partial"
  exit 1
fi
[ "$signing" = 0 ] || sign_in_place "$out.partial"
mv -f "$out.partial" "$out"
echo "$out"
