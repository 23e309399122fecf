#!/usr/bin/env bash
# What serving screen readers costs direnc.exe under Wine, in one run: the
# same program idle with no client, then while a client holds a WinEvent
# hook on it after reading its whole tree through MSAA and UI Automation.
# For each: CPU (% of one core), context switches per second and threads of
# the program's process.
#
#   bench/windows_screen_reader.sh [MSAA_CLIENT.exe UIA_CLIENT.exe]
#
# Needs build/windows/stage (scripts/build-windows.sh) and the clients built
# by the windows-tests preset (scripts/windows/test.sh). IDLE_SECONDS= sets
# each phase's length (default 20). Starts its own Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
source "$root/scripts/xvfb.sh"
source "$root/scripts/windows/wine.sh"
seconds="${IDLE_SECONDS:-20}"
title="Direnç Renk Seçimi"
exe="$root/build/windows/stage/bin/direnc.exe"
msaa_client="${1:-$root/build/windows/tests/tests/windows/msaa_client.exe}"
uia_client="${2:-$root/build/windows/tests/tests/windows/uia_client.exe}"
for f in "$exe" "$msaa_client" "$uia_client"; do
    [ -f "$f" ] || { echo "no $f: run scripts/windows/test.sh first" >&2; exit 1; }
done

work="$(mktemp -d "$root/build/windows/bench.XXXXXX")"
xvfb_pid=""
watch_pid=""
cleanup() {
    set +e
    [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null
    wine_stop
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" || exit 1
wine_prefix "$work/prefix"

# The Linux process that runs direnc.exe (Wine's loader keeps the pid).
wine "$exe" >"$work/program.log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && break
    sleep 0.2
done
grep -q 'direnc.exe' "/proc/$pid/cmdline" 2>/dev/null || { echo "process $pid is not direnc.exe" >&2; exit 1; }
sleep 3

# sample: CPU ticks and context switches of every thread of the process, and its threads.
sample() {
    local ticks=0 switches=0 threads=0 t
    for t in /proc/"$pid"/task/*; do
        ticks=$((ticks + $(awk '{print $14 + $15}' "$t/stat")))
        switches=$((switches + $(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status")))
        threads=$((threads + 1))
    done
    echo "$ticks $switches $threads"
}
hz=$(getconf CLK_TCK)
# measure LABEL: the figures over the phase.
measure() {
    local before after
    before=$(sample)
    sleep "$seconds"
    after=$(sample)
    read -r t0 s0 _ <<<"$before"
    read -r t1 s1 n1 <<<"$after"
    awk -v l="$1" -v dt=$((t1 - t0)) -v ds=$((s1 - s0)) -v n="$n1" -v hz="$hz" -v s="$seconds" \
        'BEGIN {printf "| %s | %.3f | %.1f | %d |\n", l, 100 * dt / hz / s, ds / s, n}'
}

echo "direnc.exe under $(wine --version), $seconds s per phase, display $DISPLAY"
echo
echo "| phase | CPU, % of one core | context switches / s | threads |"
echo "|---|---|---|---|"
measure "no client has asked"
wine "$msaa_client" tree >"$work/tree.log" 2>&1 </dev/null || { cat "$work/tree.log" >&2; exit 1; }
wine "$uia_client" >"$work/uia.log" 2>&1 </dev/null || { cat "$work/uia.log" >&2; exit 1; }
# A client that stays: its WinEvent hook on the program, waiting for a pick.
wine "$msaa_client" watch 4 1:1 >"$work/watch.log" 2>&1 </dev/null &
watch_pid=$!
for _ in $(seq 100); do grep -q '^ready' "$work/watch.log" 2>/dev/null && break; sleep 0.2; done
measure "after both trees were read, a WinEvent hook held"
