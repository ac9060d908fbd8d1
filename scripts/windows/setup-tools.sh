#!/usr/bin/env bash
# Installs what the Windows build needs on a Debian 12 machine (as root, or through sudo): the
# mingw-w64 cross compiler (posix threads), Wine to run the results (Xvfb for its tray), icotool
# for the program's icon, NSIS and osslsigncode for the installer and its signatures, and the
# bookworm source lines that `apt-get source` fetches the cross-built libraries from.
set -euo pipefail

sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
apt_locked() { "${sudo_cmd[@]}" flock /tmp/apt.lock "$@"; }

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
  dpkg-dev cmake make perl xz-utils xvfb icoutils nsis osslsigncode)
sources=/etc/apt/sources.list.d/pelaso-windows-src.sources
need_update=0
if [ ! -f "$sources" ]; then
  printf '%s\n' \
    "# Sources of the libraries scripts/test-windows.sh cross-builds for Windows." \
    "Types: deb-src" \
    "URIs: http://deb.debian.org/debian" \
    "Suites: bookworm bookworm-updates" \
    "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" \
    "" \
    "Types: deb-src" \
    "URIs: http://deb.debian.org/debian-security" \
    "Suites: bookworm-security" \
    "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
    "${sudo_cmd[@]}" tee "$sources" >/dev/null
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
  apt_locked apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows setup: installing ${missing[*]}"
  apt_locked env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
