#!/usr/bin/env bash
# Measures the CPU cost of the cold builds CI makes (presets asan and fuzz), without the
# compiler cache, in fresh build folders of the given checkout (default: this one).
#
#   bash scripts/build-cost.sh [--tests] [--jobs N] [--presets "asan fuzz"] [checkout]
#
# Prints user+system CPU seconds per phase and per compiled file (build/cost/<preset>.files,
# slowest first). With --tests the test phases run too (ctest on 2 jobs) and their wall time is
# shown. A 2-core CI run takes about (sum of CPU) / 2 + test and fuzz run times.
set -euo pipefail

jobs=3
tests=0
presets="asan fuzz"
while [ $# -gt 0 ]; do
    case "$1" in
    --tests) tests=1 ;;
    --jobs) jobs=$2; shift ;;
    --presets) presets=$2; shift ;;
    *) break ;;
    esac
    shift
done
source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
out=$source_dir/build/cost
mkdir -p "$out"

# Every compile goes through ccache; with the cache off its prefix still runs, and times each file.
prefix=$out/time-prefix.sh
cat >"$prefix" <<'PREFIX'
#!/bin/sh
output=unknown
previous=
for argument in "$@"; do
    [ "$previous" = "-o" ] && output=$argument
    previous=$argument
done
exec /usr/bin/time -a -o "$VELMORANT_COST_LOG" -f "%U %S $output" "$@"
PREFIX
chmod +x "$prefix"

export CCACHE_DISABLE=1 CCACHE_PREFIX=$prefix

phase() { # name command...
    local name=$1
    shift
    /usr/bin/time -o "$out/$name.time" -f '%U %S %e' "$@"
    read -r user system wall <"$out/$name.time"
    printf '%-14s cpu %8.1f s   wall %7.1f s\n' "$name" "$(echo "$user + $system" | bc)" "$wall" | tee -a "$out/summary"
}

cd "$source_dir"
: >"$out/summary"
for preset in $presets; do
    rm -rf "build/$preset"
    export VELMORANT_COST_LOG=$out/$preset.log
    : >"$VELMORANT_COST_LOG"
    phase "$preset-configure" cmake --preset "$preset" >/dev/null
    phase "$preset-build" cmake --build --preset "$preset" --parallel "$jobs" >/dev/null
    grep -E '^[0-9.]+ [0-9.]+ ' "$VELMORANT_COST_LOG" | awk '{ printf "%.2f %s\n", $1 + $2, $3 }' | sort -rn \
        >"$out/$preset.files"
    awk '{ n++; s += $1 } END { printf "%-14s %d compiles, %.1f s CPU\n", "", n, s }' "$out/$preset.files" \
        | tee -a "$out/summary"
    if [ "$tests" = 1 ] && [ "$preset" != fuzz ]; then
        phase "$preset-tests" ctest --preset "$preset" --parallel 3 >"$out/$preset-tests.log"
    fi
done
