# deps.sh — the Debian packages the build, the tests and the game need, and their install.
# Sourced by test.sh and play.sh. As root, missing packages are installed (one apt-get update
# first); as another user, the exact install line is printed and the script exits 2.

MOONFORGE_PACKAGES=(
  build-essential cmake pkg-config git
  libbullet-dev libglm-dev nlohmann-json3-dev libfmt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libopenal-dev
  libstb-dev
  clang-format fonts-dejavu-core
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
