#!/bin/sh
# Runs every fuzz target of a fuzz build for a while, one after another:
#
#   sh scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# Each target starts from its seeds (BUILD_DIR/fuzz-seeds/<Target>, made by
# the fuzz_seeds target) and a working corpus emptied first, so that no
# earlier run changes what this one does. Its log is BUILD_DIR/fuzz/<Target>.log
# and what it finds is written to BUILD_DIR/fuzz/<Target>/. On a crash, leak,
# sanitizer report or time-out the script prints the end of the log and the
# path of the input that caused it, goes on with the next target and fails
# at the end; for each target that passes it prints the final line (runs,
# edges covered).
set -u

build=${1:?build directory}
seconds=${2:?seconds per target}
shift 2
targets=${*:-$(cat "$build/fuzz-targets.txt")}

out=$build/fuzz
mkdir -p "$out"
failed=0
for t in $targets; do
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
    echo "fuzzing $t for $seconds s"
    # One raster thread (the targets set it too): a fault while drawing is
    # then reported once and its input written.
    QE_GX_THREADS=1 "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$seeds" > "$log" 2>&1
    rc=$?
    if [ $rc -ne 0 ]; then
        failed=1
        echo "fuzz: $t failed (exit $rc); the end of $log:" >&2
        tail -n 60 "$log" >&2
        found=$(find "$artifacts" -type f 2>/dev/null)
        if [ -n "$found" ]; then
            echo "fuzz: the input that caused it:" >&2
            for f in $found; do
                echo "  $f ($(wc -c < "$f") bytes)" >&2
            done
            echo "fuzz: run it again with: $build/tests/fuzz/$t <file>" >&2
        else
            echo "fuzz: $t wrote no input file" >&2
        fi
        continue
    fi
    grep -h -E '^#[0-9]+[[:space:]]+DONE' "$log" || tail -n 1 "$log"
done
exit $failed
