#!/bin/sh
# The layer rules that the include roots cannot show on their own:
# - no include points upward (platform < engine < framework < game), and
#   library code never includes tools, tests or benchmarks;
# - above platform/ only the language's own headers are included: no host
#   or OS header (threads, clocks, files and windows are the platform's);
# - a test, fuzz target or benchmark includes a module's *Internal.h only
#   when it tests that module (its folder mirrors the module's, or holds it;
#   the framework and each part of the engine are one module each).
# Prints each breach as file:line and exits 1 when there is one.
set -eu
cd "${1:-$(dirname "$0")/..}"

find platform engine framework game tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort |
    xargs grep -Hn '^[[:space:]]*#[[:space:]]*include' |
    awk '
BEGIN {
    # Language headers that engine, framework and game code may use.
    # Threads, clocks, files, streams and locale are left out on purpose.
    split("algorithm array atomic bit cassert cctype cfloat climits cmath cstdarg cstddef cstdint cstdio " \
          "cstdlib cstring initializer_list iterator limits new numeric type_traits utility vector " \
          "assert.h ctype.h float.h limits.h math.h stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h", h, " ")
    for (i in h) std[h[i]] = 1
    layer["platform"] = 0; layer["engine"] = 1; layer["framework"] = 2; layer["game"] = 3
    bad = 0
}
function top(path) { return substr(path, 1, index(path "/", "/") - 1) }
function breach(msg) { print file ":" line ": " msg > "/dev/stderr"; bad = 1 }
{
    # file:line:#include ...
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    quoted = text ~ /"/
    path = text
    if (quoted) { sub(/^[^"]*"/, "", path); sub(/".*/, "", path) }
    else { sub(/^[^<]*</, "", path); sub(/>.*/, "", path) }
    own = top(file)

    if (own in layer) {
        if (quoted) {
            if (path !~ /\//) next # beside the including file
            t = top(path)
            if (t == "tools" || t == "tests" || t == "bench" || t == "support")
                breach("library code includes \"" path "\"")
            else if ((t in layer) && layer[t] > layer[own])
                breach("\"" path "\" lies in a layer above this file'"'"'s")
        } else if (own != "platform" && !(path in std)) {
            breach("<" path "> is a host header: only platform/ may include it")
        }
        next
    }
    # tests/ and bench/
    if (quoted && path ~ /Internal\.h$/) {
        module = path; sub(/\/[^\/]*$/, "", module)
        # The framework and each engine part are one module over their theme folders.
        if (module ~ /^framework\//) module = "framework"
        else if (module ~ /^engine\/[^\/]+\//) { split(module, parts, "/"); module = parts[1] "/" parts[2] }
        folder = ""
        if (own == "tests") { folder = substr(file, 7); sub(/\/[^\/]*$/, "", folder) }
        if (folder != "" && (index(folder "/", module "/") == 1 || index(module "/", folder "/") == 1)) next
        breach("includes " path " of another module: read it through an inspection header " \
               "(platform/gxinspect.h, the module'"'"'s own test hooks)")
    }
}
END {
    if (!bad) print "layer rules hold"
    exit bad
}'
