#!/usr/bin/env bash
# test.sh — installs what is missing, builds the dev preset (Debug, ASan + UBSan) and runs
# every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
moonforge_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
