#!/usr/bin/env bash
# play.sh — installs what is missing, builds the release preset and runs moonforge. Extra
# arguments go to moonforge. Without a display it runs the headless crowd demo.
# play.sh --web builds the web preset instead and serves the page on 127.0.0.1 (port 8080, or
# MOONFORGE_WEB_PORT, or a free one when that is taken), printing the address to open.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
moonforge_install_deps

jobs=$(nproc 2>/dev/null || echo 2)

if [ "${1:-}" = "--web" ]; then
  moonforge_install_web_deps build
  echo "Building the web version (the first build compiles Bullet for the web too)..."
  tools/web_bullet.sh >/dev/null
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs" >/dev/null
  echo "Open the address below in a browser; Ctrl+C stops the server."
  exec node web/serve.mjs build/web/web --port "${MOONFORGE_WEB_PORT:-8080}"
fi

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
