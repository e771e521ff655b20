#!/usr/bin/env bash
# Resident memory 15 s after launch, run by hand: the program beside an empty Qt Widgets window,
# offscreen (no display) and on X11 (Xvfb), with the web-engine and GL driver libraries each maps.
# Then, with a build that has test hooks, the same program before and after its first web page (the
# Support section's live chat, which fails to reach the build's placeholder address but starts the
# engine all the same), with the time the first opening took to load the engine.
# Usage: bench/resident-memory.sh [build folder of the program] [build folder with test hooks]
#        (defaults: build/release and build/dev; the second may be "-" to skip the page runs)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
program=$(cd "${1:-$source_dir/build/release}" && pwd)/src/velmorant
hooks=${2:-$source_dir/build/dev}
[ "$hooks" = - ] || hooks=$(cd "$hooks" && pwd)/src/velmorant
settle=${SETTLE_SECONDS:-15}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

# Chromium refuses to start as root with its sandbox on (the tests turn it off the same way).
[ "$(id -u)" != 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The floor, compiled here from bench/EmptyWindow.cpp with the system's Qt.
# shellcheck disable=SC2046
c++ -O2 -fPIC -o "$work/empty-window" "$source_dir/bench/EmptyWindow.cpp" $(pkg-config --cflags --libs Qt6Widgets)

# The web engine's libraries and Mesa's GL drivers (DRI driver, its LLVM, the GLX and EGL vendor
# libraries) a process maps, by name.
mapped() {
    grep -oE '/(libQt6WebEngine[^/ ]*|[^/ ]*_dri\.so[^/ ]*|libLLVM[^/ ]*|libgallium[^/ ]*|lib(GLX|EGL)_mesa[^/ ]*)$' \
        "/proc/$1/maps" | sort -u | sed 's|^/||' | tr '\n' ' ' || true
}
# A process's resident memory by file mapped (anonymous memory and the heap by their kind), in KB,
# from /proc/PID/smaps.
by_file() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6); sub(".*/", "", name) }
         /^Rss:/ { rss[name] += $2 }
         END { for (n in rss) print n "\t" rss[n] }' "/proc/$1/smaps" | LC_ALL=C sort
}
# What the program holds beyond the empty window, file by file: the largest differences first.
beyond() {
    LC_ALL=C join -t $'\t' -a 1 -e 0 -o 0,1.2,2.2 "$1" "$2" |
        awk -F '\t' '{ printf "%8.1f MB  %s\n", ($2 - $3) / 1024, $1 }' | sort -rn |
        awk -v rows="${DETAIL_ROWS:-12}" 'NR <= rows { print; next } { rest += $1; count++ }
            END { if (count) printf "%8.1f MB  the other %d\n", rest, count }'
}
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# run NAME COMMAND...: starts the command with a fresh home and a private session bus, waits, reports.
run() {
    local name=$1
    shift
    local home="$work/home-$name-$platform"
    mkdir -p "$home/runtime" && chmod 0700 "$home/runtime"
    env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM="$platform" \
        QT_LOGGING_RULES="com.pennavorthltd.Velmorant.WebView.info=true" \
        dbus-run-session -- "$@" >"$home.log" 2>&1 &
    local session=$!
    pids+=("$session")
    sleep "$settle"
    # The measured process: the session's child running the command.
    local pid
    pid=$(pgrep -P "$session" -f "^$1" | head -n1 || true)
    [ -n "$pid" ] || pid=$(pgrep -P "$(pgrep -P "$session" | head -n1)" -f "^$1" | head -n1 || true)
    if [ -z "$pid" ]; then
        echo "$name: not running after ${settle} s" >&2
        cat "$home.log" >&2
        return 1
    fi
    result_rss=$(rss_mb "$pid")
    result_maps=$(mapped "$pid")
    by_file "$pid" >"$work/$name-$platform.rss"
    result_timing=$(grep -o 'The web-engine module is loaded: .*' "$home.log" | head -n1 || true)
    kill "$session" "$pid" 2>/dev/null || true
    wait "$session" 2>/dev/null || true
}

report() {
    printf '%-10s %-28s %8s MB  %s\n' "$platform" "$1" "$result_rss" "${result_maps:-(no web-engine or GL driver library)}"
    [ -z "$result_timing" ] || printf '%-10s %-28s %s\n' "" "" "${result_timing#The web-engine module is loaded: }"
}

echo "resident memory ${settle} s after launch; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for platform in offscreen xcb; do
    xvfb=
    if [ "$platform" = xcb ]; then
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
        xvfb=$!
        pids+=("$xvfb")
        for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
        export DISPLAY=":$(cat "$work/display")"
    else
        unset DISPLAY
    fi
    run empty "$work/empty-window"
    report "empty window"
    empty=$result_rss
    run program "$program"
    report "velmorant"
    echo "           beyond the empty window, by file:"
    beyond "$work/program-$platform.rss" "$work/empty-$platform.rss" | sed 's/^/           /'
    printf '%-10s %-28s %8s\n' "" "velmorant / empty window" "$(awk -v a="$result_rss" -v b="$empty" 'BEGIN { printf "%.2f", a / b }')"
    if [ "$hooks" != - ]; then
        run hooks-main "$hooks" --ui-testing-open-main
        report "hooks: main window"
        VELMORANT_TEST_SECTION=support run hooks-chat "$hooks" --ui-testing-open-main
        report "hooks: main window, chat"
    fi
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
done
