#!/usr/bin/env bash
# Installs what is missing, builds, starts the service simulator and opens the app against it.
# On a desktop the window opens on your display; without one it runs on a virtual display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --app
# Only the app and its page: the tests and benchmarks are built by scripts/test.sh.
"$top/scripts/build.sh" -DPELASO_BUILD_TESTS=OFF

sim_pid=
stop() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait 2>/dev/null || true; }
trap stop EXIT
PELASO_SIM_DEMO=1 node "$top/sim/src/main.js" &
sim_pid=$!
echo "Demo accounts: owner@demo.test, supervisor@demo.test, cs@demo.test, agent@demo.test, gudang@demo.test; password demo-pelaso"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  "$top/build/host/pelaso-chat" "$@"
else
  "$top/scripts/desktop-session.sh" "$top/build/host/pelaso-chat" "$@"
fi
