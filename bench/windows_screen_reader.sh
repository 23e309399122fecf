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

# sample: the process's CPU ticks (its ended threads included), then each
# live thread's id and context switches, and the number of threads.
sample() {
    local t
    awk '{print $14 + $15}' "/proc/$pid/stat"
    for t in /proc/"$pid"/task/*; do
        echo "$(basename "$t") $(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status")"
    done
}
hz=$(getconf CLK_TCK)
# measure LABEL: the figures over the phase; context switches of the threads
# that lived through it.
measure() {
    sample >"$work/before"
    sleep "$seconds"
    sample >"$work/after"
    awk -v l="$1" -v hz="$hz" -v s="$seconds" '
        FNR == 1 { if (NR == 1) t0 = $1; else t1 = $1; next }
        NR == FNR { c0[$1] = $2; next }
        { n++; if ($1 in c0) ds += $2 - c0[$1] }
        END { printf "| %s | %.3f | %.1f | %d |\n", l, 100 * (t1 - t0) / hz / s, ds / s, n }' "$work/before" "$work/after"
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
