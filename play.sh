#!/usr/bin/env bash
# play.sh — installs what is missing, builds the release preset and runs moonforge. Extra
# arguments go to moonforge. With a display the window opens on the main menu. Without one it
# plays five minutes of arena game time headless with the autopilot, printing a line per game
# minute, and writes a screenshot per game minute to out/ (drawn offscreen: under xvfb-run when
# it is there, else on Mesa's surfaceless EGL; without either the run goes on undrawn).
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
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi

shots=out
echo "No display found: playing the arena headless with the autopilot for 5 minutes of game time"
echo "(moonforge --headless --scene gloam --autoplay --seconds 300 --screenshots $shots)."
mkdir -p "$shots"
rm -f "$shots"/minute-*.png
run=("$bin" --headless --scene gloam --autoplay --seconds 300 --screenshots "$shots")
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
if compgen -G "$shots/minute-*.png" >/dev/null; then
  echo "Screenshots, one per game minute: $(pwd)/$shots/minute-*.png"
else
  echo "No screenshots were written: no offscreen GL ES 3 context could be made here."
fi
