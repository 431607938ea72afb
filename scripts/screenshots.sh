#!/bin/sh
# Remakes the README's two pictures from the headless game, so that they show
# what the game draws today:
#
#   sh scripts/screenshots.sh [BUILD_DIR]
#
# docs/images/title.png is the front end's title screen (TITLE_FRAMES
# presented frames after start-up, default 640: the logo in, the eyes open
# and "Press START" shown); docs/images/play.png a frame
# of play on the walk a headless `make run` plays (data/ui/play.pad,
# PLAY_FRAMES frames, default 760: the hero in the meadow, by the fountain,
# a boomerang in flight).
# Both runs are on the virtual clock, so the same tree makes the same
# pictures. The PNGs are the console's 512 x 448 frame; the README shows them
# at 4:3, as a TV does.
#
# It builds the game and its demo data in BUILD_DIR (default build) first,
# configuring the tree when it is not yet (make configure installs what is
# missing). Each run has a data folder of its own, so no memory card or
# setting of the user's takes part.
set -eu
cd "$(dirname "$0")/.."

build="${1:-build}"
title_frames="${TITLE_FRAMES:-640}"
play_frames="${PLAY_FRAMES:-760}"
out=docs/images

if [ ! -f "$build/CMakeCache.txt" ]; then
    make -s configure BUILD_DIR="$build"
fi
cmake --build "$build" -j "$(nproc)" --target qegame demo_data > /dev/null

mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# NAME FRAMES [ARGS...]: one headless run whose last frame becomes NAME.png.
shot() {
    name=$1
    frames=$2
    shift 2
    mkdir -p "$data/$name"
    if ! XDG_DATA_HOME="$data/$name" XDG_CONFIG_HOME="$data/$name" "$build/game/qegame" --headless \
        --frames "$frames" --screenshot "$out/$name.png" "$@" > "$data/$name.log" 2>&1; then
        cat "$data/$name.log" >&2
        echo "screenshots: the run for $out/$name.png failed" >&2
        exit 1
    fi
    echo "$out/$name.png: frame $frames"
}

shot title "$title_frames"
shot play "$play_frames" --pad-script data/ui/play.pad
