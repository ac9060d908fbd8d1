#!/usr/bin/env bash
# Builds a release of the app and its Debian package, and writes the release manifest beside it.
#   scripts/package.sh VERSION [cmake arguments...]
#   e.g. PELASO_UPDATE_SIGNING_KEY=/secure/update-key.pem scripts/package.sh 1.4.0 \
#          -DPELASO_API_URL=https://chat.example.id \
#          -DPELASO_UPDATE_URL=https://chat.example.id/releases/latest.json \
#          -DPELASO_RELAY_DOMAINS="whatsapp.net;whatsapp.com"
# Output in build-release/ (or $PELASO_BUILD_DIR): pelaso-chat_VERSION_ARCH.deb and latest.json,
# whose "linux_url" names the package beside the manifest's own address.
# Windows: PELASO_WINDOWS_PROGRAM names the Windows release build of the program (pelaso-chat.exe,
# built for the same version and addresses); the installer pelaso-chat-setup-VERSION.exe is then
# built beside the package (packaging/windows/build-installer.sh, with WebView2Loader.dll from
# beside the program when it is there, or PELASO_WINDOWS_WEBVIEW2_LOADER) and "url" and "sha256"
# name it. With PELASO_WINDOWS_SIGN_PKCS12 and PELASO_WINDOWS_SIGN_PASSWORD_FILE (or
# PELASO_WINDOWS_SIGN_PASSWORD) the program and installer are Authenticode-signed (see that
# script). Or PELASO_WINDOWS_INSTALLER names an installer built elsewhere. Without either, the
# program of the Windows release build in build-release-windows/ (or $PELASO_WINDOWS_BUILD_DIR) is
# taken when that exists, and only when its version, addresses, keys and relay domains are this
# release's (configure it like this one, with cmake/mingw-w64-x86_64.cmake). Without any, "url"
# and "sha256" are "" (Linux clients read only the linux_ keys).
# The manifest states when it was published ("published", now) and when it expires ("expires",
# PELASO_MANIFEST_DAYS days later, 30 by default), both ISO 8601 UTC: clients refuse it after
# that, and refuse any manifest published before the newest they have read, so publish a fresh
# one before the last expires.
#
# A release checks the manifest's Ed25519 signature ("latest.json.sig", Base64) against the key
# built into it, and configure refuses a release without one or with an http update address.
# PELASO_UPDATE_SIGNING_KEY names the private key (PEM; openssl genpkey -algorithm ed25519): its
# public half is built in and latest.json.sig is written beside latest.json. Without it, pass
# -DPELASO_UPDATE_PUBKEY=<Base64 of the raw 32-byte public key> and sign latest.json elsewhere:
#   openssl pkeyutl -sign -inkey KEY.pem -rawin -in latest.json | base64 -w0 >latest.json.sig
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
version=${1:-}
if ! [[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "usage: $0 VERSION [cmake arguments...]   (VERSION is major.minor.patch)" >&2
  exit 2
fi
shift
manifest_days=${PELASO_MANIFEST_DAYS:-30}
if ! [[ "$manifest_days" =~ ^[1-9][0-9]{0,3}$ ]]; then
  echo "PELASO_MANIFEST_DAYS must be a whole number of days from 1 to 9999" >&2
  exit 2
fi
build=${PELASO_BUILD_DIR:-$top/build-release}
signing_key=${PELASO_UPDATE_SIGNING_KEY:-}
key_args=()
if [ -n "$signing_key" ]; then
  # The raw public key is the last 32 bytes of its DER form.
  public_key=$(openssl pkey -in "$signing_key" -pubout -outform DER | tail -c 32 | base64 -w0)
  key_args=(-DPELASO_UPDATE_PUBKEY="$public_key")
fi

"$top/scripts/setup.sh" --build-only
. "$top/scripts/ccache-env.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELASO_WERROR=ON -DPELASO_BUILD_TESTS=OFF \
  -DPELASO_DEV_TOOLS=OFF -DPELASO_VERSION="$version" "${key_args[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/pelaso-chat_*.deb "$build"/pelaso-chat-setup-*.exe
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/pelaso-chat_"$version"_*.deb)

update_url=$(sed -n 's/^PELASO_UPDATE_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
base=${update_url%/*}
installer=${PELASO_WINDOWS_INSTALLER:-}
# The Windows release build, when there is one and nothing else was named: its program, once its
# build settings are this release's.
windows_build=${PELASO_WINDOWS_BUILD_DIR:-$top/build-release-windows}
if [ -z "${PELASO_WINDOWS_PROGRAM:-}" ] && [ -z "$installer" ] &&
  [ -f "$windows_build/host/pelaso-chat.exe" ]; then
  setting() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
  for name in PELASO_VERSION PELASO_DEV_TOOLS PELASO_API_URL PELASO_UPDATE_URL \
    PELASO_UPDATE_PUBKEY PELASO_RELAY_DOMAINS; do
    if [ "$(setting "$name" "$windows_build")" != "$(setting "$name" "$build")" ]; then
      echo "package: the Windows build in $windows_build differs from this release in $name;" \
        "rebuild it with the same settings, or set PELASO_WINDOWS_PROGRAM" >&2
      exit 1
    fi
  done
  PELASO_WINDOWS_PROGRAM=$windows_build/host/pelaso-chat.exe
fi
if [ -n "${PELASO_WINDOWS_PROGRAM:-}" ]; then
  if [ -n "$installer" ]; then
    echo "package: give PELASO_WINDOWS_PROGRAM or PELASO_WINDOWS_INSTALLER, not both" >&2
    exit 2
  fi
  loader=${PELASO_WINDOWS_WEBVIEW2_LOADER:-$(dirname "$PELASO_WINDOWS_PROGRAM")/WebView2Loader.dll}
  loader_args=()
  [ -f "$loader" ] && loader_args=(--webview2-loader "$loader")
  installer=$("$top/packaging/windows/build-installer.sh" --program "$PELASO_WINDOWS_PROGRAM" \
    --version "$version" "${loader_args[@]}" --out "$build/pelaso-chat-setup-$version.exe")
fi
installer_url="" installer_sha=""
if [ -n "$installer" ]; then
  installer_url="$base/$(basename "$installer")"
  installer_sha=$(sha256sum "$installer" | cut -d' ' -f1)
fi
node -e '
const [version, url, sha256, linux_url, linux_sha256, days] = process.argv.slice(1);
// Whole seconds in UTC, "2027-01-04T23:06:28Z", the one form clients read.
const utc = (ms) => new Date(Math.floor(ms / 1000) * 1000).toISOString().replace(".000Z", "Z");
const now = Date.now();
const published = utc(now);
const expires = utc(now + Number(days) * 86400 * 1000);
const manifest = { version, url, sha256, linux_url, linux_sha256, published, expires };
process.stdout.write(JSON.stringify(manifest, null, 2) + "\n");
' "$version" "$installer_url" "$installer_sha" "$base/$(basename "$deb")" \
  "$(sha256sum "$deb" | cut -d' ' -f1)" "$manifest_days" >"$build/latest.json"
rm -f "$build/latest.json.sig"
if [ -n "$signing_key" ]; then
  openssl pkeyutl -sign -inkey "$signing_key" -rawin -in "$build/latest.json" -out "$build/latest.json.bin"
  # The signature must verify with the key the build took (an explicit -D may have replaced it).
  built_key=$(sed -n 's/^PELASO_UPDATE_PUBKEY:[A-Z]*=//p' "$build/CMakeCache.txt")
  { printf '\x30\x2a\x30\x05\x06\x03\x2b\x65\x70\x03\x21\x00'; base64 -d <<<"$built_key"; } >"$build/update-key.der"
  if ! openssl pkeyutl -verify -pubin -keyform DER -inkey "$build/update-key.der" -rawin \
    -in "$build/latest.json" -sigfile "$build/latest.json.bin" >/dev/null; then
    echo "package: PELASO_UPDATE_SIGNING_KEY is not the key of PELASO_UPDATE_PUBKEY" >&2
    exit 1
  fi
  base64 -w0 "$build/latest.json.bin" >"$build/latest.json.sig"
  echo >>"$build/latest.json.sig"
  rm -f "$build/latest.json.bin" "$build/update-key.der"
fi
echo "$deb"
[ -z "$installer" ] || echo "$installer"
echo "$build/latest.json"
