#!/usr/bin/env bash
# A private virtual desktop for tests and the demo: Xvfb, a session bus with no service folders,
# an unlocked gnome-keyring, all in a temporary home. Runs the given command inside it and stops
# every process it started when the command ends (or on Ctrl-C).
#   scripts/desktop-session.sh [--keep-display] CMD [ARGS...]
# --keep-display: use the caller's $DISPLAY instead of starting Xvfb (the demo on a real desktop).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

keep_display=0
if [ "${1:-}" = "--keep-display" ]; then keep_display=1; shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [--keep-display] CMD [ARGS...]" >&2; exit 2; }

root=$(mktemp -d /tmp/pelaso-desktop.XXXXXX)
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$root"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

. "$here/wait-until.sh"

export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$root/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1 GTK_A11Y=none

if [ "$keep_display" = 0 ] || [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$root/display" 2>"$root/xvfb.log" &
  pids+=($!)
  wait_until "Xvfb's display number" "$root/xvfb.log" "$!" test -s "$root/display" || exit 1
  export DISPLAY=":$(cat "$root/display")"
  unset WAYLAND_DISPLAY
fi

dbus-daemon --config-file="$here/dbus-session.conf" --nofork --print-address=3 3>"$root/bus" &
pids+=($!)
wait_until "the session bus's address" /dev/null "$!" test -s "$root/bus" || exit 1
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$root/bus")
export DBUS_SESSION_BUS_ADDRESS

# A fresh login keyring, unlocked with a throw-away password. It runs in the foreground as our own
# child, so its id is the one recorded here and only that process is stopped on exit.
printf 'pelaso-test' | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >"$root/keyring.log" 2>&1 &
keyring_pid=$!
pids+=("$keyring_pid")
secrets_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
wait_until "the keyring on the session bus" "$root/keyring.log" "$keyring_pid" secrets_owned || exit 1

set +e
"$@"
status=$?
set -e
exit "$status"
