#!/usr/bin/env bash
# Builds a release of the app and its Debian package, and writes the release manifest beside it.
#   scripts/package.sh VERSION [cmake arguments...]
#   e.g. scripts/package.sh 1.4.0 -DPELASO_API_URL=https://chat.example.id \
#          -DPELASO_UPDATE_URL=https://chat.example.id/releases/latest.json \
#          -DPELASO_RELAY_DOMAINS="whatsapp.net;whatsapp.com"
# Output in build-release/ (or $PELASO_BUILD_DIR): pelaso-chat_VERSION_ARCH.deb and latest.json,
# whose "linux_url" names the package beside the manifest's own address. Set
# PELASO_WINDOWS_INSTALLER to a built Windows installer to fill "url" and "sha256" as well.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
version=${1:-}
if ! [[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "usage: $0 VERSION [cmake arguments...]   (VERSION is major.minor.patch)" >&2
  exit 2
fi
shift
build=${PELASO_BUILD_DIR:-$top/build-release}

"$top/scripts/setup.sh" --build-only
. "$top/scripts/ccache-env.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELASO_WERROR=ON -DPELASO_BUILD_TESTS=OFF \
  -DPELASO_DEV_TOOLS=OFF -DPELASO_VERSION="$version" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/pelaso-chat_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/pelaso-chat_"$version"_*.deb)

update_url=$(sed -n 's/^PELASO_UPDATE_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
base=${update_url%/*}
installer_url="" installer_sha=""
if [ -n "${PELASO_WINDOWS_INSTALLER:-}" ]; then
  installer_url="$base/$(basename "$PELASO_WINDOWS_INSTALLER")"
  installer_sha=$(sha256sum "$PELASO_WINDOWS_INSTALLER" | cut -d' ' -f1)
fi
node -e '
const [version, url, sha256, linux_url, linux_sha256] = process.argv.slice(1);
process.stdout.write(JSON.stringify({ version, url, sha256, linux_url, linux_sha256 }, null, 2) + "\n");
' "$version" "$installer_url" "$installer_sha" "$base/$(basename "$deb")" \
  "$(sha256sum "$deb" | cut -d' ' -f1)" >"$build/latest.json"
echo "$deb"
echo "$build/latest.json"
