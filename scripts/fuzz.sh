#!/bin/sh
# Runs every fuzz target of a fuzz build for a while, side by side:
#
#   sh scripts/fuzz.sh BUILD_DIR SECONDS [JOBS [TARGET...]]
#
# JOBS targets run at once (default: the cores), each on one thread. Each
# starts from its seeds (BUILD_DIR/fuzz-seeds/<Target>, made by the
# fuzz_seeds target) and a working corpus emptied first, so that no earlier
# run changes what this one does. Its log is BUILD_DIR/fuzz/<Target>.log and
# what it finds is written to BUILD_DIR/fuzz/<Target>/. On a crash, leak,
# sanitizer report or time-out it prints the end of the log and the path of
# the input that caused it, and the script fails once all are done; for each
# target that passes it prints the final line (runs, edges covered).
set -u

if [ "${1:-}" = "--one" ]; then
    # One target: sh fuzz.sh --one BUILD_DIR SECONDS TARGET
    build=$2
    seconds=$3
    t=$4
    out=$build/fuzz
    seeds=$build/fuzz-seeds/$t
    corpus=$out/corpus/$t
    artifacts=$out/$t
    log=$out/$t.log
    if [ ! -d "$seeds" ]; then
        echo "fuzz: no seeds for $t in $seeds (build the fuzz_seeds target)" >&2
        exit 1
    fi
    rm -rf "$corpus" "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    # One raster thread (the targets set it too): a fault while drawing is
    # then reported once and its input written.
    QE_GX_THREADS=1 "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$seeds" > "$log" 2>&1
    rc=$?
    if [ $rc -ne 0 ]; then
        {
            echo "fuzz: $t failed (exit $rc); the end of $log:"
            tail -n 60 "$log"
            found=$(find "$artifacts" -type f 2>/dev/null)
            if [ -n "$found" ]; then
                echo "fuzz: the input that caused it:"
                for f in $found; do
                    echo "  $f ($(wc -c < "$f") bytes)"
                done
                echo "fuzz: run it again with: $build/tests/fuzz/$t <file>"
            else
                echo "fuzz: $t wrote no input file"
            fi
        } >&2
        exit 1
    fi
    echo "$t: $(grep -h -E '^#[0-9]+[[:space:]]+DONE' "$log" || tail -n 1 "$log")"
    exit 0
fi

build=${1:?build directory}
seconds=${2:?seconds per target}
jobs=${3:-$(nproc)}
[ $# -ge 3 ] && shift 3 || shift $#
targets=${*:-$(cat "$build/fuzz-targets.txt")}

mkdir -p "$build/fuzz"
count=$(echo $targets | wc -w)
echo "fuzzing $count targets for $seconds s each, $jobs at a time"
# xargs gives 123 when any run failed.
printf '%s\n' $targets | xargs -P "$jobs" -I '{}' sh "$0" --one "$build" "$seconds" '{}'
rc=$?
if [ $rc -ne 0 ]; then
    echo "fuzz: a target failed (above)" >&2
    exit 1
fi
exit 0
