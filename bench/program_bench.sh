#!/usr/bin/env bash
# Start-up time, idle CPU (the program's and the X server's) and resident
# memory of the built program, each next to a plain wish script that opens an
# empty window of the same size and title: the floor that Tk itself sets. The
# start-up is measured again on a 192-DPI screen, where the window is drawn at
# scale 2 (1440 x 960). Then the same program on a private accessibility
# session (session bus, accessibility bus, registry): start-up and memory with
# the status off and on, its idle wake-ups either way, and how soon the tree
# appears when the status turns on while it runs.
#
#   bench/program_bench.sh [PATH-TO-direnc]
#   BEFORE=PATH-TO-AN-EARLIER-direnc bench/program_bench.sh [PATH-TO-direnc]
#
# Without a path it builds the optimised program first. Starts its own Xvfb.
# With BEFORE, that earlier build's idle CPU and memory are measured in the
# same run, alternating with the program's, and shown beside them. Memory is
# the median of MEMORY_ROUNDS (5) rounds alternating floor and program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/xvfb.sh"
source "$here/program/atspi_session.sh"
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
before="${BEFORE:+$(realpath "$BEFORE")}"
for tool in Xvfb wish c++ xdotool dbus-daemon gdbus; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
session_pids=()
cleanup() {
    set +e  # a failed kill or wait must not skip the rest
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    stop_atspi_session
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

# resident CMD...: VmRSS in KiB after 4 s of idle once the window is up.
resident() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    xdotool search --sync --onlyvisible --name "Renk Se" >/dev/null
    sleep 4
    awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

# memory: median resident memory in KiB of the floor, the program and (with
# BEFORE) the earlier build, as "floor subject before", over $memory_rounds
# alternating rounds: a single reading of either moves by 0.1 to 0.3 MiB.
memory_rounds="${MEMORY_ROUNDS:-5}"
memory() {
    local f s b i
    f=$(mktemp -p "$work") s=$(mktemp -p "$work") b=$(mktemp -p "$work")
    for i in $(seq "$memory_rounds"); do
        resident "${floor[@]}" >>"$f"
        resident "${subject[@]}" >>"$s"
        [ -n "$before" ] && resident "$before" >>"$b"
    done
    echo "$(median <"$f") $(median <"$s") $( [ -n "$before" ] && median <"$b" || echo 0)"
}

echo "program: $program"
echo "display: $DISPLAY, $runs start-ups each, idle over $idle_seconds s"
# The floor shows Tk's default background; the program its light-blue strips.
read -r floor_ms subject_ms < <(startups)
read -r floor_cpu floor_xcpu floor_rss < <(idle "${floor[@]}")
read -r subject_cpu subject_xcpu subject_rss < <(idle "${subject[@]}")
read -r tick_cpu _ _ < <(idle wish "$here/program/tick_floor.tcl")
read -r floor_rss subject_rss before_rss_median < <(memory)
if [ -n "$before" ]; then
    # Two rounds each, alternating, so load from elsewhere falls on both alike.
    read -r before_cpu _ before_rss < <(idle "$before")
    read -r again_cpu _ again_rss < <(idle "${subject[@]}")
    read -r before2_cpu _ before2_rss < <(idle "$before")
fi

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
if [ -n "$before" ]; then
    printf '%-34s %12s %12s %12s\n' "  side by side, two rounds each" "" "direnc" "before"
    printf '%-34s %12s %12s %12s\n' "  idle CPU, %" "" "$subject_cpu $again_cpu" "$before_cpu $before2_cpu"
    printf '%-34s %12s %12s %12s\n' "  resident memory, KiB" "" "$subject_rss $again_rss" "$before_rss $before2_rss"
fi
printf '%-34s %12.3f %12.3f %s\n' "X server CPU meanwhile, %" "$floor_xcpu" "$subject_xcpu" \
    "$(awk -v s="$subject_xcpu" -v f="$floor_xcpu" 'BEGIN {printf "no drawing: %s", (s <= f + 0.01) ? "met" : "MISSED"}')"
printf '%-34s %12.1f %12.1f %s\n' "resident memory (VmRSS), MiB" "$(awk -v r="$floor_rss" 'BEGIN {print r/1024}')" \
    "$(awk -v r="$subject_rss" 'BEGIN {print r/1024}')" \
    "$(awk -v f="$floor_rss" -v s="$subject_rss" 'BEGIN {printf "<= %.1f (floor + 3): %s", f/1024 + 3, (s <= f + 3072) ? "met" : "MISSED"}')"
printf '%-34s %12s %12.2f %s\n' "  above the floor, MiB" "" "$(awk -v f="$floor_rss" -v s="$subject_rss" 'BEGIN {print (s-f)/1024}')" \
    "(median of $memory_rounds alternating rounds)"
if [ -n "$before" ]; then
    printf '%-34s %12s %12.2f %s\n' "  the same, earlier build" "" \
        "$(awk -v f="$floor_rss" -v s="$before_rss_median" 'BEGIN {print (s-f)/1024}')" \
        "$(awk -v r="$before_rss_median" 'BEGIN {printf "(%.1f MiB)", r/1024}')"
fi

# --- Accessibility off and on ----------------------------------------------
kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
start_xvfb "$work" || exit 1
floor=(wish "$here/program/floor.tcl")
start_atspi_session "$work" || exit 1
echo
echo "accessibility session: $DBUS_SESSION_BUS_ADDRESS (display $DISPLAY)"

# Context switches of every thread of a process: each is a sleep ended or a
# time slice lost, so over idle seconds they count its wake-ups.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(non)?voluntary_ctxt_switches:/ {n += $2} END {print n + 0}'
}

# idle_a11y CMD...: "cpu% rss_kib wakeups/s polls/s threads" over $idle_seconds
# once the window is up (and, with the status on, its tree registered).
idle_a11y() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    xdotool search --sync --onlyvisible --name "Renk Se" >/dev/null
    sleep 3  # start-up, the status watch and the tree settle
    local a w polls=-1
    a=$(cpu_ns "$pid"); w=$(switches "$pid")
    sleep "$idle_seconds"
    a=$(( $(cpu_ns "$pid") - a )); w=$(( $(switches "$pid") - w ))
    local rss threads
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
    if command -v strace >/dev/null; then
        # Every call that can block for an event, counted over the same span.
        timeout -s INT "$idle_seconds" strace -c -f -qq -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait \
            -p "$pid" 2>"$work/strace.txt" || true
        polls=$(awk '$NF == "total" {print $(NF-1)} ' "$work/strace.txt")
        [ -n "$polls" ] || polls=0
    fi
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v a="$a" -v s="$idle_seconds" -v r="$rss" -v w="$w" -v p="$polls" -v t="$threads" \
        'BEGIN {printf "%.3f %d %.2f %.2f %d\n", a / (s * 1e7), r, w / s, (p < 0) ? -1 : p / s, t}'
}

# Milliseconds from the status turning on to the program's application
# listed by the registry, while the program runs.
appearance_ms() {
    set_a11y_status false
    "${subject[@]}" >/dev/null 2>&1 &
    local pid=$! before start now
    xdotool search --sync --onlyvisible --name "Renk Se" >/dev/null
    sleep 2
    before=$(registry_children)
    start=$(date +%s%N)
    set_a11y_status true
    while [ "$(registry_children)" -le "$before" ]; do
        now=$(date +%s%N)
        [ $(( (now - start) / 1000000 )) -gt 10000 ] && break
    done
    now=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo $(( (now - start) / 1000000 ))
}

no_session=(env -u DBUS_SESSION_BUS_ADDRESS "$program")
with_session=("$program")
subject=("${no_session[@]}")
read -r _ none_ms < <(startups)
read -r none_cpu none_rss none_wake none_polls none_threads < <(idle_a11y "${subject[@]}")
subject=("${with_session[@]}")
set_a11y_status false
read -r _ off_ms < <(startups)
read -r off_cpu off_rss off_wake off_polls off_threads < <(idle_a11y "${subject[@]}")
set_a11y_status true
read -r _ on_ms < <(startups)
read -r on_cpu on_rss on_wake on_polls on_threads < <(idle_a11y "${subject[@]}")
appear=()
for _ in 1 2 3 4 5; do appear+=("$(appearance_ms)"); done
appear_ms=$(printf '%s\n' "${appear[@]}" | median)
set_a11y_status false

mib() { awk -v r="$1" 'BEGIN {printf "%.1f", r/1024}'; }
printf '\n%-36s %11s %11s %11s %s\n' "accessibility (own session bus)" "no bus" "status off" "status on" "goal"
printf '%-36s %11.1f %11.1f %11.1f %s\n' "start-up to painted window, ms" "$none_ms" "$off_ms" "$on_ms" \
    "$(awk -v n="$none_ms" -v f="$off_ms" 'BEGIN {printf "off unchanged: %+.1f ms against no bus", f-n}')"
printf '%-36s %11s %11s %11s %s\n' "resident memory (VmRSS), MiB" "$(mib "$none_rss")" "$(mib "$off_rss")" "$(mib "$on_rss")" \
    "$(awk -v n="$none_rss" -v f="$off_rss" 'BEGIN {printf "off <= no bus + 1.5: %s", (f <= n + 1536) ? "met" : "MISSED"}')"
printf '%-36s %11.3f %11.3f %11.3f\n' "idle CPU, % of one core" "$none_cpu" "$off_cpu" "$on_cpu"
printf '%-36s %11.2f %11.2f %11.2f %s\n' "idle poll calls/s (strace -c -f)" "$none_polls" "$off_polls" "$on_polls" \
    "$(awk -v n="$none_polls" -v f="$off_polls" -v s="$on_polls" -v t="$idle_seconds" \
        'BEGIN {e = 1 / t; if (f < 0) print "(no strace)"; else printf "on <= off <= no bus (+-1 call at the edges): %s", (s <= f + e && f <= n + e) ? "met" : "MISSED"}')"
printf '%-36s %11.2f %11.2f %11.2f %s\n' "idle context switches/s, all threads" "$none_wake" "$off_wake" "$on_wake" "(measured, no goal)"
printf '%-36s %11d %11d %11d %s\n' "threads" "$none_threads" "$off_threads" "$on_threads" \
    "$(awk -v n="$none_threads" -v f="$off_threads" 'BEGIN {printf "off adds none: %s", (f <= n) ? "met" : "MISSED"}')"
printf '%-36s %11s %11s %11d %s\n' "status on while running: tree, ms" "" "" "$appear_ms" \
    "$(awk -v s="$appear_ms" 'BEGIN {printf "<= 1000 (median of 5): %s", (s <= 1000) ? "met" : "MISSED"}')"
