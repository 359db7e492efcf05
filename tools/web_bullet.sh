#!/usr/bin/env bash
# web_bullet.sh — Bullet's core libraries (LinearMath, BulletCollision, BulletDynamics) for the
# web build, compiled with em++ (flags in BULLET_FLAGS) from Debian's source package of the same
# Bullet the desktop links. Nothing of it is committed: the source and the libraries live in
# build/web-deps/.
#
#   tools/web_bullet.sh [DEPS_DIR]      (default: build/web-deps next to this script's repo)
#
# Skipped when the libraries are already there. Getting the source needs a deb-src entry: as
# root, one is added for the machine's bookworm suites (same URIs, suites and components) in
# /etc/apt/sources.list.d/moonforge-deb-src.sources and apt-get update runs once; as another
# user the script says what to run and exits 2. Prints the folder holding the libraries and the
# include folder on success.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
deps=${1:-$repo/build/web-deps}
out=$deps/bullet
stamp=$out/.built
# Size-optimised and left to the page's link-time optimisation, which drops what the game never
# calls (RTTI stays on: the game's own classes derive from Bullet's callbacks). A library built
# with other flags is rebuilt.
BULLET_FLAGS="-Oz -flto"
SRC_LIST=/etc/apt/sources.list.d/moonforge-deb-src.sources

log() { echo "web_bullet: $*" >&2; }

have_source_entry() {
    apt-cache showsrc bullet 2>/dev/null | grep -q '^Package: bullet'
}

# deb822 stanzas of the machine's bookworm binary entries, with "Types: deb-src" instead.
deb_src_from_deb822() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$SRC_LIST" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)Suites:[^\n]*bookworm/ &&
             !/(^|\n)Enabled:[ ]*no/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
    done
}

# One-line entries ("deb [opts] URI bookworm main ...") of sources.list, as deb-src lines.
deb_src_from_list() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" && / bookworm/ { $1 = "deb-src"; print }' "$f"
    done
}

add_source_entry() {
    if [ "$(id -u)" -ne 0 ]; then
        log "Bullet's source needs a deb-src entry for bookworm; as root run:"
        log "  tools/web_bullet.sh   (it adds $SRC_LIST and runs apt-get update once)"
        exit 2
    fi
    local stanzas lines
    stanzas=$(deb_src_from_deb822)
    lines=$(deb_src_from_list)
    if [ -z "$stanzas" ] && [ -z "$lines" ]; then
        log "no bookworm entry found in /etc/apt to derive a deb-src entry from"
        exit 1
    fi
    log "adding deb-src entries ($SRC_LIST) and running apt-get update"
    {
        echo "# Added by moonforge's tools/web_bullet.sh: source packages for the web build."
        [ -n "$stanzas" ] && printf '%s\n' "$stanzas"
        [ -n "$lines" ] && printf '%s\n' "$lines" | awk '{
            printf "Types: deb-src\n"; i = 2
            if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
            printf "URIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
            for (j = i + 2; j <= NF; j++) printf " %s", $j
            printf "\n\n" }'
    } >"$SRC_LIST"
    apt-get update -qq >&2 || { log "apt-get update failed"; exit 1; }
}

fetch_source() {
    local dir
    dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name 'bullet*' 2>/dev/null | head -n1)
    if [ -n "$dir" ] && [ -d "$dir/src/LinearMath" ]; then
        echo "$dir"
        return
    fi
    have_source_entry || add_source_entry
    mkdir -p "$deps/src"
    log "apt-get source bullet into $deps/src"
    (cd "$deps/src" && apt-get source -qq bullet >/dev/null 2>"$deps/src/apt-source.log") ||
        { cat "$deps/src/apt-source.log" >&2; log "apt-get source bullet failed"; exit 1; }
    dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name 'bullet*' | head -n1)
    [ -n "$dir" ] && [ -d "$dir/src/LinearMath" ] || { log "unpacked source has no src/"; exit 1; }
    echo "$dir"
}

# Compiles every .cpp below src/<lib> into objects and one static library, in parallel.
build_library() {
    local src=$1 lib=$2 jobs=$3
    local objdir=$out/obj/$lib
    mkdir -p "$objdir"
    (cd "$src/src/$lib" && find . -name '*.cpp' | sort) >"$objdir/sources.txt"
    # shellcheck disable=SC2016
    xargs -P "$jobs" -I{} sh -c '
        o="$3/$(echo "$4" | sed "s|^\./||; s|/|_|g; s|\.cpp$|.o|")"
        em++ $5 -std=c++17 -w -I"$1/src" -c "$2/$4" -o "$o"' _ \
        "$src" "$src/src/$lib" "$objdir" {} "$BULLET_FLAGS" <"$objdir/sources.txt"
    rm -f "$out/lib$lib.a"
    emar rcs "$out/lib$lib.a" "$objdir"/*.o
}

main() {
    if [ -f "$stamp" ] && [ -f "$out/libBulletDynamics.a" ] &&
        grep -qxF "flags $BULLET_FLAGS" "$stamp"; then
        grep -v '^flags ' "$stamp"
        return
    fi
    command -v em++ >/dev/null || { log "em++ not found (install emscripten)"; exit 1; }
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    local src jobs start
    src=$(fetch_source)
    jobs=${WEB_BULLET_JOBS:-$(nproc 2>/dev/null || echo 2)}
    start=$(date +%s)
    mkdir -p "$out"
    for lib in LinearMath BulletCollision BulletDynamics; do
        log "compiling $lib"
        build_library "$src" "$lib" "$jobs"
    done
    mkdir -p "$out/include"
    rm -rf "$out/include/bullet"
    ln -s "$src/src" "$out/include/bullet"
    printf 'libs %s\ninclude %s\nflags %s\n' "$out" "$out/include/bullet" "$BULLET_FLAGS" >"$stamp"
    log "built in $(($(date +%s) - start)) s"
    grep -v '^flags ' "$stamp"
}

main "$@"
