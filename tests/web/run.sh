#!/usr/bin/env bash
# run.sh — the browser test of the web build: installs playwright-core at the version the lock
# file pins (npm ci; npm's cache is kept in build/web-deps/npm-cache) and runs web_test.mjs
# with node's test runner. Expects build/web/web to hold a built page (cmake --build --preset
# web) and Debian's chromium on PATH (tools/deps.sh installs both). Exits non-zero on failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 20 ]; then
  echo "tests/web: playwright-core needs Node 20 or newer; this node is $(node --version)" >&2
  exit 1
fi
[ -f "$repo/build/web/web/moonforge.wasm" ] ||
  { echo "tests/web: no web build in build/web/web (cmake --build --preset web)" >&2; exit 1; }

cd "$here"
npm ci --no-audit --no-fund --loglevel=error --cache "$repo/build/web-deps/npm-cache" >/dev/null
exec node --test --test-concurrency=1 web_test.mjs
