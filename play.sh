#!/usr/bin/env bash
# play.sh — installs what is missing, builds the release preset and runs moonforge. Extra
# arguments go to moonforge. Without a display it runs the headless crowd demo.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
moonforge_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target moonforge >/dev/null
bin=build/release/app/moonforge

if [ $# -gt 0 ]; then
  exec "$bin" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the headless crowd demo (moonforge --headless --scene crowdtest --seconds 20 --seed 1)."
fi
exec "$bin" --headless --scene crowdtest --seconds 20 --seed 1
