#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine (as root, or through sudo): the build tools,
# the libraries, the test tools and the npm packages of frontend/, sim/ and e2e/.
#   --app: only what building and running the app against the simulator needs
#   --build-only: only what building the app and its package needs
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-all}

packages=(
  # build
  build-essential cmake pkg-config git nodejs npm ccache
  libwebkit2gtk-4.1-dev libgtk-3-dev libcurl4-openssl-dev libsecret-1-dev
  libayatana-appindicator3-dev libnotify-dev nlohmann-json3-dev libsimdjson-dev libboost-dev libssl-dev
  # signing the release manifest (scripts/package.sh); test keys and certificates
  openssl
  # the Windows installer and its Authenticode signatures (packaging/windows/build-installer.sh)
  nsis osslsigncode
)
npm_dirs=(frontend)
case "$mode" in
  --build-only) ;;
  --app) npm_dirs+=(sim); packages+=(xvfb xauth dbus dbus-x11 gnome-keyring fonts-noto-color-emoji) ;;
  all) npm_dirs+=(sim e2e) ;;
  *) echo "usage: $0 [--app|--build-only]" >&2; exit 2 ;;
esac
[ "$mode" = all ] && packages+=(
  # tests and the virtual desktop
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools at-spi2-core
  webkit2gtk-driver chromium x11-utils xdotool imagemagick fonts-dejavu-core procps psmisc
  # the emoji the inbox draws (ticks aside, its buttons and marks are emoji)
  fonts-noto-color-emoji
  python3 python3-gi gir1.2-gtk-3.0
  # all cores busy, to run the tests on a loaded machine as CI meets one (scripts/test-loaded.sh)
  stress-ng
  tinyproxy-bin
  # fuzzing: clang with libFuzzer and the sanitizers' runtimes, lld to drop unused code
  clang lld libclang-rt-14-dev
  # an https:// proxy for the feed and relay tests: socat terminating TLS in front of tinyproxy,
  # with a certificate the openssl tool makes
  socat openssl
  # media: nginx as a second Range peer and reference proxy; the web view's WebM/Vorbis players
  # and the tools that make a test video; openssl makes the certificate of an https peer
  nginx gstreamer1.0-plugins-good gstreamer1.0-tools openssl
  # relay: websockify as the WebSocket-to-TCP bridge the relay benchmark compares with
  websockify
  # the package: lintian, desktop entry and AppStream checks, a clean Debian root to install into
  lintian desktop-file-utils appstream debootstrap
)

sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  if [ "$p" = nodejs ] || [ "$p" = npm ]; then
    command -v "$p" >/dev/null 2>&1 || command -v node >/dev/null 2>&1 || missing+=("$p")
    continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages, reinstalled only when a lock file changed.
for dir in "${npm_dirs[@]}"; do
  [ -f "$top/$dir/package-lock.json" ] || continue
  stamp="$top/$dir/node_modules/.pelaso-lock"
  want=$(sha256sum "$top/$dir/package-lock.json" | cut -d' ' -f1)
  if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
    echo "setup: npm ci in $dir"
    (cd "$top/$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    echo "$want" >"$stamp"
  fi
done
