#!/usr/bin/env bash
# Start-up time, idle CPU (the program's and the X server's) and resident
# memory of the built program, each next to a plain wish script that opens an
# empty window of the same size and title: the floor that Tk itself sets. The
# start-up is measured again on a 192-DPI screen, where the window is drawn at
# scale 2 (1440 x 960).
#
#   bench/program_bench.sh [PATH-TO-direnc]
#
# Without a path it builds the optimised program first. Starts its own Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/xvfb.sh"
root="$(dirname "$here")"
runs="${RUNS:-15}"
idle_seconds="${IDLE_SECONDS:-10}"
title="Direnç Renk Seçimi"

program="${1:-}"
if [ -z "$program" ]; then
    cmake --preset release -S "$root" -DDIRENC_BUILD_TESTS=OFF -DDIRENC_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build/release" --target direnc -j "$(nproc)" >/dev/null
    program="$root/build/release/direnc"
fi
program="$(realpath "$program")"
for tool in Xvfb wish c++ xdotool; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

c++ -std=c++20 -O2 -Wall -Wextra -o "$work/startup_probe" "$here/program/startup_probe.cpp" -lX11

start_xvfb "$work" || exit 1

floor=(wish "$here/program/floor.tcl")
subject=("$program")

# CPU time of a process in nanoseconds, from the scheduler's own account.
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# startups: median start-up in ms of the floor and of the program, as
# "floor subject". Runs alternate so that load from elsewhere on the machine
# falls on both alike; one unmeasured round first warms the page cache.
startups() {
    local f s i
    f=$(mktemp -p "$work") s=$(mktemp -p "$work")
    for i in $(seq 0 "$runs"); do
        local a b
        a=$("$work/startup_probe" "$title" d9d9d9 "${floor[@]}")
        b=$("$work/startup_probe" "$title" add8e6 "${subject[@]}")
        [ "$i" -eq 0 ] && continue
        echo "$a" >>"$f"; echo "$b" >>"$s"
    done
    echo "$(median <"$f") $(median <"$s")"
}

# idle CMD...: prints "cpu% xcpu% rss_kib" over $idle_seconds once the window is up.
idle() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    xdotool search --sync --onlyvisible --name "Renk Se" >/dev/null
    sleep 2  # let start-up work settle
    local a x rss
    a=$(cpu_ns "$pid"); x=$(cpu_ns "$xvfb_pid")
    sleep "$idle_seconds"
    a=$(( $(cpu_ns "$pid") - a )); x=$(( $(cpu_ns "$xvfb_pid") - x ))
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v a="$a" -v x="$x" -v s="$idle_seconds" -v r="$rss" \
        'BEGIN {printf "%.3f %.3f %d\n", a / (s * 1e7), x / (s * 1e7), r}'
}

echo "program: $program"
echo "display: $DISPLAY, $runs start-ups each, idle over $idle_seconds s"
# The floor shows Tk's default background; the program its light-blue strips.
read -r floor_ms subject_ms < <(startups)
read -r floor_cpu floor_xcpu floor_rss < <(idle "${floor[@]}")
read -r subject_cpu subject_xcpu subject_rss < <(idle "${subject[@]}")
read -r tick_cpu _ _ < <(idle wish "$here/program/tick_floor.tcl")

kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
start_xvfb "$work" 192 || exit 1
echo "display at 192 DPI: $DISPLAY"
floor=(wish "$here/program/floor.tcl" 1440x960)
read -r floor2_ms subject2_ms < <(startups)

printf '\n%-34s %12s %12s %s\n' "" "wish floor" "direnc" "goal"
printf '%-34s %12.1f %12.1f %s\n' "start-up to painted window, ms" "$floor_ms" "$subject_ms" \
    "$(awk -v f="$floor_ms" -v s="$subject_ms" 'BEGIN {printf "<= %.1f (1.2 x floor): %s", 1.2*f, (s <= 1.2*f) ? "met" : "MISSED"}')"
# No goal at scale 2: the figure shows what drawing everything four times the
# area costs, mostly in the X server.
printf '%-34s %12.1f %12.1f %s\n' "  the same at scale 2 (192 DPI), ms" "$floor2_ms" "$subject2_ms" \
    "$(awk -v f="$floor2_ms" -v s="$subject2_ms" 'BEGIN {printf "%.2f x floor (measured, no goal)", s/f}')"
printf '%-34s %12.3f %12.3f %s\n' "idle CPU, % of one core" "$floor_cpu" "$subject_cpu" \
    "$(awk -v s="$subject_cpu" 'BEGIN {printf "<= 0.100: %s", (s <= 0.1) ? "met" : "MISSED"}')"
printf '%-34s %12.3f %12s %s\n' "  floor woken every 100 ms, %" "$tick_cpu" "" "(the cost of the poll itself)"
printf '%-34s %12.3f %12.3f %s\n' "X server CPU meanwhile, %" "$floor_xcpu" "$subject_xcpu" \
    "$(awk -v s="$subject_xcpu" -v f="$floor_xcpu" 'BEGIN {printf "no drawing: %s", (s <= f + 0.01) ? "met" : "MISSED"}')"
printf '%-34s %12.1f %12.1f %s\n' "resident memory (VmRSS), MiB" "$(awk -v r="$floor_rss" 'BEGIN {print r/1024}')" \
    "$(awk -v r="$subject_rss" 'BEGIN {print r/1024}')" \
    "$(awk -v f="$floor_rss" -v s="$subject_rss" 'BEGIN {printf "<= %.1f (floor + 4): %s", f/1024 + 4, (s <= f + 4096) ? "met" : "MISSED"}')"
