#!/usr/bin/env bash
# test.sh — installs what is missing, builds the dev preset (Debug, ASan + UBSan) and runs
# every test. The tests run inside a virtual X server (xvfb-run), so the rendering ("gl") tests
# and the windowed runs have a display and Mesa's software GL; then each fuzz target runs for a
# few seconds (tools/fuzz.sh, the fuzz preset with clang). Then it builds the web preset
# (emscripten; Bullet from Debian's source package via tools/web_bullet.sh) and runs the browser
# test in headless Chromium (tests/web/run.sh). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
moonforge_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset dev -j "$jobs"

# The fuzz targets (clang, libFuzzer): a few seconds each on the seed corpus in fuzz/corpus/,
# so they keep building and the regression inputs keep passing. Long runs: tools/fuzz.sh.
moonforge_install_fuzz_deps
for target in $(tools/fuzz.sh --list); do MOONFORGE_JOBS="$jobs" tools/fuzz.sh "$target" 5; done

# The web build and its browser test.
moonforge_install_web_deps test
tools/web_bullet.sh >/dev/null
cmake --preset web
cmake --build --preset web -j "$jobs"
tests/web/run.sh
