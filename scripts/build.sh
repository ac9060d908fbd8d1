#!/usr/bin/env bash
# Configures and builds into build/ (or $PELASO_BUILD_DIR). Extra arguments go to cmake's configure
# step, e.g. scripts/build.sh -DPELASO_API_URL=https://chat.example.id
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PELASO_BUILD_DIR:-$top/build}
. "$top/scripts/ccache-env.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
