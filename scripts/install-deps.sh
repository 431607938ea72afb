#!/bin/sh
# Installs the Debian packages the build needs, when they are missing.
# As root it uses apt-get; otherwise it names the packages and fails.
set -e

PACKAGES="cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
    libsdl2-dev xvfb xauth clang libclang-rt-14-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri"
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
    echo "Install them with: sudo apt-get install$missing" >&2
    exit 1
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing
