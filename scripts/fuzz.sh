#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs every one of them.
#
#   bash scripts/fuzz.sh             bounded run: 30 s a target, fixed seed, the committed corpora
#                                    are only read (what CI runs)
#   bash scripts/fuzz.sh --long      long run: 600 s a target, 3 at a time; new inputs are merged
#                                    into fuzz/corpus/<target>/ and the figures go to fuzz/long-run.log
#
# Options: --seconds N (time per target), --jobs N (targets at once), --only NAME (one target).
# A target that finds a fault stops with its input in build/fuzz/<mode>-runs/artifacts/<target>/;
# rerun it with build/fuzz/fuzz/fuzz_<target> <that file>.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=bounded
seconds=30
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
only=""
while [ $# -gt 0 ]; do
    case "$1" in
    --long) mode=long; seconds=600; jobs=3 ;;
    --seconds) seconds=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    --only) only=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)"

bin=build/fuzz/fuzz
work=build/fuzz/$mode-runs
rm -rf "$work"
mkdir -p "$work"

symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=0${symbolizer:+:external_symbolizer_path=$symbolizer}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Keys of every record, as a dictionary for the targets that read JSON.
grep -rhoE 'u"[A-Za-z_][A-Za-z0-9_]*"' src | sed -E 's/^u"(.*)"$/"\\"\1\\""/' | sort -u >"$work/keys.dict"

targets=()
for source in fuzz/targets/*.cpp; do
    name=$(basename "$source" .cpp)
    [ -z "$only" ] || [ "$only" = "$name" ] || continue
    targets+=("$name")
done

# The targets that read JSON also get every record key as a dictionary word.
json_targets=" settings battery_state catalogue_cache catalogue_reply records battery_health_report "

run_target() {
    local name=$1
    local fresh=$work/$name/new
    local dict=$work/$name/dict
    mkdir -p "$fresh" "fuzz/corpus/$name" "$work/artifacts/$name"
    cat fuzz/dict/common.dict >"$dict"
    if [ -f "fuzz/dict/$name.dict" ]; then cat "fuzz/dict/$name.dict" >>"$dict"; fi
    if [[ "$json_targets" == *" $name "* ]]; then cat fuzz/dict/json.dict "$work/keys.dict" >>"$dict"; fi
    # New inputs go to the first folder; the committed corpus is only read.
    local status=0
    "$bin/fuzz_$name" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -dict="$dict" -print_final_stats=1 -artifact_prefix="$work/artifacts/$name/" \
        "$fresh" "fuzz/corpus/$name" >"$work/$name/log" 2>&1 || status=$?
    if [ "$mode" = long ] && [ "$status" -eq 0 ]; then
        # The committed corpus keeps its files and gains the new inputs that add coverage.
        "$bin/fuzz_$name" -merge=1 -max_len=16384 "fuzz/corpus/$name" "$fresh" >"$work/$name/merge.log" 2>&1 \
            || status=$?
    fi
    echo "$status" >"$work/$name/status"
}

running=0
for name in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_target "$name" &
    running=$((running + 1))
done
wait

failed=()
passed=0
for name in "${targets[@]}"; do
    log=$work/$name/log
    runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -1)
    files=$(find "fuzz/corpus/$name" -type f | wc -l)
    bytes=$(du -sk "fuzz/corpus/$name" | cut -f1)
    if [ "$(cat "$work/$name/status" 2>/dev/null || echo 1)" -eq 0 ]; then
        status=ok
        passed=$((passed + 1))
    else
        status=FAILED
        failed+=("$name")
    fi
    printf '%-22s %-6s %12s executions  corpus %5s files %6s KiB\n' "$name" "$status" "${runs:-?}" "$files" "$bytes" \
        | tee -a "$work/summary"
done

for name in "${failed[@]}"; do
    echo "--- fuzz_$name ---"
    grep -E 'broken promise|ERROR:|runtime error|SUMMARY|Test unit written' -A3 "$work/$name/log" | head -40
done

if [ "$mode" = long ]; then
    {
        echo "# Long fuzz run: $(date -u +%Y-%m-%dT%H:%M:%SZ), ${seconds} s a target, ${jobs} at a time"
        echo "# $(clang++-16 --version | head -1)"
        cat "$work/summary"
        for name in "${targets[@]}"; do
            echo
            echo "## $name"
            grep -E '^(stat::|Done |INFO: Seed|#[0-9]+ *(INITED|DONE))' "$work/$name/log" || true
        done
    } >fuzz/long-run.log
fi

echo "fuzz: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
