#!/bin/sh
# Installs the Debian packages the build needs, when they are missing.
# As root it uses apt-get, quietly: its output goes to a log in the build
# folder (the first argument, default build/), shown only when it fails.
# Otherwise it names the packages and the command that installs them, and
# fails.
set -e

LOG_DIR="${1:-build}"
PACKAGES="cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
    libsdl2-dev xvfb xauth clang libclang-rt-14-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri"
# The window test drives the game's window through Xlib and XTEST.
PACKAGES="$PACKAGES libx11-dev libxtst-dev"
# The font writer rasterises DejaVu through FreeType.
PACKAGES="$PACKAGES fonts-dejavu-core libfreetype-dev"
# make memcheck runs the tests under valgrind (its header marks arena blocks).
PACKAGES="$PACKAGES valgrind"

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
