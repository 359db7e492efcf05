# deps.sh — the Debian packages the build, the tests and the game need, and their install.
# Sourced by test.sh and play.sh. As root, missing packages are installed (one apt-get update
# first); as another user, the exact install line is printed and the script exits 2.

MOONFORGE_PACKAGES=(
  build-essential cmake pkg-config git
  libbullet-dev libglm-dev nlohmann-json3-dev libfmt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libopenal-dev
  libstb-dev
  clang-format fonts-dejavu-core fonts-liberation
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri xvfb xauth
)

moonforge_missing_packages() {
  local p missing=()
  for p in "${MOONFORGE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

moonforge_install_deps() {
  local missing
  missing=$(moonforge_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "moonforge needs these Debian packages; install them as root with:" >&2
    echo "  apt-get update && apt-get install -y $missing" >&2
    exit 2
  fi
  echo "installing: $missing"
  apt-get update -qq || { echo "apt-get update failed" >&2; exit 1; }
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null ||
    { echo "apt-get install failed" >&2; exit 1; }
}

# --- the web build and its browser test --------------------------------------------------------
# "build": Debian's emscripten (it brings clang, lld, binaryen and node's acorn) and node;
# "test": also Chromium and its driver for the browser test, and npm for playwright-core.
# Node 20 comes with the machine; Debian's nodejs and npm are installed only when missing.
# Same rules as above: installed as root, else the install line is printed and this exits 2.
# fonttools: pyftsubset cuts the page's fonts down to the characters the game can show.
# node-terser: minifies emscripten's JavaScript (web/minify.mjs).
MOONFORGE_WEB_BUILD_PACKAGES=(emscripten fonttools node-terser)
MOONFORGE_WEB_TEST_PACKAGES=(chromium chromium-driver)

moonforge_missing_web_packages() {
  local p wanted=("${MOONFORGE_WEB_BUILD_PACKAGES[@]}") missing=()
  [ "${1:-build}" = test ] && wanted+=("${MOONFORGE_WEB_TEST_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  [ "${1:-build}" = test ] && ! command -v npm >/dev/null 2>&1 && missing+=(npm)
  echo "${missing[@]}"
}

moonforge_install_web_deps() {
  local missing
  missing=$(moonforge_missing_web_packages "${1:-build}")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "moonforge's web build needs these Debian packages; install them as root with:" >&2
    echo "  apt-get update && apt-get install -y $missing" >&2
    exit 2
  fi
  echo "installing: $missing"
  apt-get update -qq || { echo "apt-get update failed" >&2; exit 1; }
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null ||
    { echo "apt-get install failed" >&2; exit 1; }
}

# --- the fuzz targets (fuzz/, tools/fuzz.sh) ------------------------------------------------------
# clang and its libFuzzer runtime (Debian ships the runtime in compiler-rt's dev package, only
# recommended by clang). Same rules as above.
MOONFORGE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

moonforge_install_fuzz_deps() {
  local p missing=()
  for p in "${MOONFORGE_FUZZ_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "moonforge's fuzz targets need these Debian packages; install them as root with:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 2
  fi
  echo "installing: ${missing[*]}"
  apt-get update -qq || { echo "apt-get update failed" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null ||
    { echo "apt-get install failed" >&2; exit 1; }
}
