#!/bin/sh
# Installs the Debian packages a command needs, when they are missing:
#
#   sh scripts/install-deps.sh run|test [LOG_DIR]
#
# "run": what building and running the game needs (make run); "test": that
# and what the tests, the sanitizer and fuzz build, memcheck and the
# benchmarks need (make test). As root it uses apt-get, quietly: its output
# goes to a log in LOG_DIR (default build/), shown only when it fails.
# Otherwise it names the packages and the command that installs them, and
# fails.
set -e

SET="${1:-test}"
LOG_DIR="${2:-build}"
# The compiler and build tools; PNG for screenshots and the data tools; SDL2
# for the window, sound and pads; the font writer rasterises DejaVu through
# FreeType.
PACKAGES="cmake ninja-build g++ make libpng-dev libsdl2-dev libfreetype-dev fonts-dejavu-core"
case "$SET" in
run) ;;
test)
    # The suite and the benchmarks (the GX benchmark compares with Mesa's
    # software OpenGL through EGL).
    PACKAGES="$PACKAGES libgtest-dev libgmock-dev libbenchmark-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri"
    # The window test: a virtual X server, driven through Xlib and XTEST.
    PACKAGES="$PACKAGES xvfb xauth libx11-dev libxtst-dev"
    # The sanitizer and fuzz build; memcheck (its header marks arena blocks);
    # a compiler cache for every tree.
    PACKAGES="$PACKAGES clang libclang-rt-14-dev valgrind ccache"
    ;;
*)
    echo "usage: sh scripts/install-deps.sh run|test [LOG_DIR]" >&2
    exit 2
    ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ]; then
    echo "Missing Debian packages:$missing" >&2
    if command -v sudo > /dev/null 2>&1; then
        echo "Install them with: sudo apt-get install --no-install-recommends$missing" >&2
    else
        echo "Install them as root: su -c 'apt-get update && apt-get install --no-install-recommends$missing'" >&2
    fi
    exit 1
fi

mkdir -p "$LOG_DIR"
log="$LOG_DIR/install-deps.log"
echo "Installing:$missing (log: $log)"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
if ! { apt-get update && apt-get install -y --no-install-recommends $missing; } > "$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "Installing the packages failed; the whole log is $log" >&2
    exit 1
fi
