#!/usr/bin/env bash
# Builds the Debian package and checks it the way a user's machine meets it: lintian, the desktop
# entry, the AppStream metadata, the command line and the release manifest; then installs it into
# a clean Debian 12 root (which proves the declared dependencies are enough) and starts the
# installed program there under a virtual display against the simulator, until its window
# "Pelaso Chat" is shown. Needs root (debootstrap, chroot, mounts).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
service_port=${PELASO_PACKAGE_TEST_PORT:-18787}
tls_port=${PELASO_PACKAGE_TEST_TLS_PORT:-18788}
build=${PELASO_PACKAGE_BUILD_DIR:-$top/build-package}
artifacts=$top/test-artifacts
mkdir -p "$artifacts"

. "$top/scripts/checks.sh"

if [ "$(id -u)" != 0 ]; then
  echo "package test: needs root for debootstrap and chroot" >&2
  exit 1
fi

work=$(mktemp -d /tmp/pelaso-package.XXXXXX)
root=$work/root
pids=()
groups=() # process groups this run started (each led by the recorded id)
mounts=()
cleanup() {
  local status=$?
  for group in "${groups[@]}"; do kill -- "-$group" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
. "$top/scripts/wait-until.sh"

# Throwaway keys, for this run only.
openssl genpkey -algorithm ed25519 -out "$work/update-key.pem"
openssl pkey -in "$work/update-key.pem" -pubout -out "$work/update-key.pub.pem"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/tls-key.pem" -out "$work/tls-cert.pem" 2>/dev/null

# The Windows program the installer is built around: the Windows build's when there is one
# (PELASO_PACKAGE_TEST_WINDOWS_PROGRAM names another), else a stand-in made with the cross
# compiler; without either the Windows half is left out.
windows_program=${PELASO_PACKAGE_TEST_WINDOWS_PROGRAM:-$top/build-windows/host/pelaso-chat.exe}
if [ ! -f "$windows_program" ] && command -v x86_64-w64-mingw32-gcc-posix >/dev/null; then
  windows_program=$work/pelaso-chat.exe
  printf 'int main(void) { return 0; }\n' >"$work/stand-in.c"
  x86_64-w64-mingw32-gcc-posix -O2 -o "$windows_program" "$work/stand-in.c"
fi
windows_env=()
if [ -f "$windows_program" ] && command -v makensis >/dev/null && command -v osslsigncode >/dev/null; then
  sign_password="throwaway-$RANDOM$RANDOM"
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Pelaso Package Test" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/sign-key.pem" -out "$work/sign-cert.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$work/sign-key.pem" -in "$work/sign-cert.pem" \
    -passout "pass:$sign_password" -out "$work/sign.p12"
  printf '%s' "$sign_password" >"$work/sign-password"
  windows_env=(PELASO_WINDOWS_PROGRAM="$windows_program" PELASO_WINDOWS_SIGN_PKCS12="$work/sign.p12"
    PELASO_WINDOWS_SIGN_PASSWORD_FILE="$work/sign-password")
else
  echo "# the Windows installer is left out: no Windows program, makensis or osslsigncode"
fi

# A package of a release build whose service is the local simulator, its manifest behind TLS.
update_base="https://127.0.0.1:$tls_port/releases"
# A release refuses the loopback relay domains of the test builds: these name no machine (.test is
# reserved) and are never dialled.
env "${windows_env[@]}" PELASO_BUILD_DIR=$build PELASO_UPDATE_SIGNING_KEY="$work/update-key.pem" \
  "$top/scripts/package.sh" 0.1.0 \
  -DPELASO_API_URL="http://127.0.0.1:$service_port" \
  -DPELASO_UPDATE_URL="$update_base/latest.json" \
  -DPELASO_RELAY_DOMAINS="relay-a.pelaso.test;relay-b.pelaso.test" >/dev/null
deb=$(ls "$build"/pelaso-chat_0.1.0_*.deb)
# From here every step is a check or feeds one: a failure is counted, not the end of the run.
set +e

# --- the package's files -------------------------------------------------------------------
check "lintian reports no errors" lintian --fail-on error "$deb"
mkdir -p "$work/files"
dpkg-deb -x "$deb" "$work/files"
check "desktop entry is valid" \
  desktop-file-validate "$work/files/usr/share/applications/id.pelaso.Chat.desktop"
check "AppStream metadata is valid" \
  appstreamcli validate --no-net "$work/files/usr/share/metainfo/id.pelaso.Chat.metainfo.xml"
desktop_value() { sed -n "s/^$1=//p" "$work/files/usr/share/applications/id.pelaso.Chat.desktop"; }
check "desktop entry starts the installed program without arguments" \
  test "$(desktop_value Exec)" = pelaso-chat
for size in 16 32 48 128 256 512; do
  check "icon ${size}x$size" test -s "$work/files/usr/share/icons/hicolor/${size}x$size/apps/id.pelaso.Chat.png"
done
check "manual page" test -s "$work/files/usr/share/man/man1/pelaso-chat.1.gz"
help=$("$work/files/usr/bin/pelaso-chat" --help)
check "--help names --hidden" grep -q -- "--hidden" <<<"$help"
check "--help of a release offers no development tools" bash -c '! grep -q -e --serve -e --automation <<<"$1"' _ "$help"
check "--version" test "$("$work/files/usr/bin/pelaso-chat" --version)" = "pelaso-chat 0.1.0"
check "browser mode is not linked in" bash -c '! strings "$1" | grep -qx "/__bridge"' _ "$work/files/usr/bin/pelaso-chat"

manifest=$build/latest.json
json_field() { node -e 'process.stdout.write(String(JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"))[process.argv[2]] ?? ""))' "$manifest" "$1"; }
check "manifest names this version" test "$(json_field version)" = 0.1.0
check "manifest's linux_url names the package beside the manifest" \
  test "$(json_field linux_url)" = "$update_base/$(basename "$deb")"
check "manifest's linux_sha256 is the package's digest" \
  test "$(json_field linux_sha256)" = "$(sha256sum "$deb" | cut -d' ' -f1)"

if [ ${#windows_env[@]} -gt 0 ]; then
  setup=$build/pelaso-chat-setup-0.1.0.exe
  check "the Windows installer is built beside the package" test -s "$setup"
  check "manifest's url names the installer beside the manifest" \
    test "$(json_field url)" = "$update_base/pelaso-chat-setup-0.1.0.exe"
  check "manifest's sha256 is the installer's digest" \
    test "$(json_field sha256)" = "$(sha256sum "$setup" | cut -d' ' -f1)"
  signature_verifies() { osslsigncode verify -CAfile "$work/sign-cert.pem" -in "$1" >/dev/null 2>&1; }
  check "the installer's signature verifies with the signing certificate" signature_verifies "$setup"
else
  check "without a Windows program the manifest names no installer" \
    test -z "$(json_field url)$(json_field sha256)"
fi

verify_manifest() {
  base64 -d "$build/latest.json.sig" >"$work/latest.json.sig.bin" &&
    openssl pkeyutl -verify -pubin -inkey "$work/update-key.pub.pem" -rawin -in "$1" \
      -sigfile "$work/latest.json.sig.bin" >/dev/null
}
check "manifest's signature verifies with the release key" verify_manifest "$manifest"
sed 's/0\.1\.0/9.1.0/' "$manifest" >"$work/changed.json"
does_not_verify() { ! verify_manifest "$1"; }
check "a changed manifest does not verify" does_not_verify "$work/changed.json"
release_key=$(openssl pkey -pubin -in "$work/update-key.pub.pem" -outform DER | tail -c 32 | base64 -w0)
check "the release key is built into the program" \
  bash -c 'strings "$1" | grep -qF "$2"' _ "$work/files/usr/bin/pelaso-chat" "$release_key"

# --- a clean Debian 12 root ----------------------------------------------------------------
# Downloads are kept between runs on this machine; the root itself is made anew every time.
cache=${PELASO_PACKAGE_CACHE:-/var/cache/pelaso-package-test}
mkdir -p "$cache/debootstrap" "$cache/apt"
started=$(date +%s)
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$root" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; echo "package test: debootstrap failed" >&2; exit 1; }
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mkdir -p "$root/var/cache/apt/archives"
mount --bind "$cache/apt" "$root/var/cache/apt/archives" && mounts+=("$root/var/cache/apt/archives")
cp "$deb" "$root/tmp/"
# The package and a session bus (every desktop has one); nothing else.
chroot "$root" bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  --no-install-recommends /tmp/$(basename "$deb") dbus" >"$work/install.log" 2>&1
install_status=$?
check "installs into a clean Debian 12 root with its declared dependencies" test "$install_status" = 0 ||
  tail -20 "$work/install.log"
echo "# clean root and install: $(($(date +%s) - started)) s"
check "installed where the desktop finds it" test -x "$root/usr/bin/pelaso-chat" -a \
  -f "$root/usr/share/applications/id.pelaso.Chat.desktop"
# The root trusts this run's certificate (the system's CA bundle, which libcurl reads).
mkdir -p "$root/etc/ssl/certs"
cat "$work/tls-cert.pem" >>"$root/etc/ssl/certs/ca-certificates.crt"

# --- the installed program, started from that root -----------------------------------------
PELASO_SIM_PORT=$service_port node "$top/sim/src/main.js" >"$work/sim.log" 2>&1 &
pids+=($!)
wait_until "the simulator" "$work/sim.log" "$!" grep -q "listening" "$work/sim.log"
# The TLS front: every request passed on to the simulator as it came.
node -e '
const [cert, key, port, backend] = process.argv.slice(1);
const fs = require("fs");
const http = require("http");
const options = { cert: fs.readFileSync(cert), key: fs.readFileSync(key) };
require("https")
  .createServer(options, (req, res) => {
    const opts = { host: "127.0.0.1", port: backend, path: req.url, method: req.method, headers: req.headers };
    const up = http.request(opts, (answer) => {
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    up.on("error", () => res.writeHead(502).end());
    req.pipe(up);
  })
  .listen(Number(port), "127.0.0.1", () => console.log("listening"));
' "$work/tls-cert.pem" "$work/tls-key.pem" "$tls_port" "$service_port" >"$work/tls.log" 2>&1 &
pids+=($!)
wait_until "the TLS front" "$work/tls.log" "$!" grep -q "listening" "$work/tls.log"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_until "Xvfb's display number" "$work/xvfb.log" "$!" test -s "$work/display"
display=":$(cat "$work/display")"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounts+=("$root/tmp/.X11-unix")
# In a process group of its own: the program (and the bus dbus-run-session starts) ends with it.
setsid chroot "$root" /usr/bin/env -i DISPLAY="$display" HOME=/root PATH=/usr/bin:/bin \
  XDG_RUNTIME_DIR=/tmp WEBKIT_DISABLE_COMPOSITING_MODE=1 \
  dbus-run-session -- /usr/bin/pelaso-chat >"$work/app.log" 2>&1 &
app_pid=$!
groups+=("$app_pid")
window=$(DISPLAY=$display timeout 120 xdotool search --sync --name '^Pelaso Chat$' | head -n 1 || true)
check "the installed program shows its window \"Pelaso Chat\"" test -n "$window" || cat "$work/app.log"
if [ -n "$window" ]; then
  # Desktops match StartupWMClass against the instance half of WM_CLASS first.
  wm_class=$(DISPLAY=$display xprop -id "$window" WM_CLASS)
  check "the window's WM_CLASS instance is the desktop entry's StartupWMClass" \
    test "$(sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)".*/\1/p' <<<"$wm_class")" = "$(desktop_value StartupWMClass)"
  # The login needs no call; the update check at start proves the service address works: the
  # manifest over https with the root's trust, then its signature, which only a build with a
  # key asks for.
  requested() {
    node -e 'fetch(process.argv[1]).then((r) => r.json()).then((counts) =>
      process.exit(counts[process.argv[2]] ? 0 : 1), () => process.exit(1))' \
      "http://127.0.0.1:$service_port/__control/requests" "$1"
  }
  wait_until "the program's update check" "$work/app.log" "$app_pid" \
    requested /releases/latest.json.sig
  check "the installed program reaches the service it was built for over https" \
    requested /releases/latest.json
  check "the installed program asks for the manifest's signature" \
    requested /releases/latest.json.sig
  sleep 2
  DISPLAY=$display import -window root "$artifacts/package-installed-window.png" 2>/dev/null || true
fi
finish
