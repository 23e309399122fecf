#!/usr/bin/env bash
# Start-up of direnc.exe under Wine, next to the floor Tk itself sets there: a
# static wish of the same Tcl/Tk (built with it by scripts/build-windows.sh)
# opening an empty window of the same size and title. Both run from the same
# layout (bin\ beside lib\tcl8.6 and lib\tk8.6) in one fresh Wine prefix
# with a warm server, alternating, and the medians are compared. Goal: at
# most 1.2 times the floor.
#
#   bench/windows_startup.sh
#
# Needs build/windows/stage (scripts/build-windows.sh). Starts its own Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
source "$root/scripts/xvfb.sh"
source "$root/scripts/windows/wine.sh"
source "$root/scripts/windows/toolchain.sh"
runs="${RUNS:-11}"
title="Direnç Renk Seçimi"

stage="$root/build/windows/stage"
wish="$TCLTK_PREFIX/bin/wish86s.exe"
[ -f "$stage/bin/direnc.exe" ] || { echo "no $stage/bin/direnc.exe: run scripts/build-windows.sh" >&2; exit 1; }
[ -f "$wish" ] || { echo "no static wish at $wish: run scripts/build-windows.sh" >&2; exit 1; }

work="$(mktemp -d "$root/build/windows/bench.XXXXXX")"
xvfb_pid=""
cleanup() {
    set +e
    wine_stop
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

c++ -std=c++20 -O2 -Wall -Wextra -o "$work/startup_probe" "$here/program/startup_probe.cpp" -lX11
# The wish beside the same script library as the program.
mkdir -p "$work/wish/bin"
cp "$wish" "$work/wish/bin/wish.exe"
ln -s "$stage/lib" "$work/wish/lib"
cp "$here/windows/floor.tcl" "$work/floor.tcl"

start_xvfb "$work" || exit 1
wine_prefix "$work/prefix"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
# probe RRGGBB PROGRAM...: one start-up in ms; output through a file, as
# Wine's helpers would hold a pipe open.
probe() {
    local rgb=$1; shift
    "$work/startup_probe" "$title" "$rgb" wine "$@" >"$work/probe.out" 2>"$work/probe.err" </dev/null \
        || { cat "$work/probe.err" >&2; return 1; }
    # The program under Wine takes a moment to end after its signal.
    sleep 0.5
    cat "$work/probe.out"
}

echo "direnc.exe: $stage/bin/direnc.exe"
echo "floor: static wish $TCLTK_VERSION ($wish), $runs start-ups each under $(wine --version), display $DISPLAY"
: >"$work/floor" ; : >"$work/subject"
for i in $(seq 0 "$runs"); do
    a=$(probe d9d9d9 "$work/wish/bin/wish.exe" "$work/floor.tcl")
    b=$(probe add8e6 "$stage/bin/direnc.exe")
    [ "$i" -eq 0 ] && continue  # warms the page cache and Wine
    echo "$a" >>"$work/floor"; echo "$b" >>"$work/subject"
done
floor_ms=$(median <"$work/floor")
subject_ms=$(median <"$work/subject")
ratio=$(awk -v s="$subject_ms" -v f="$floor_ms" 'BEGIN {printf "%.2f", s / f}')
printf '%-28s %10s\n' "" "start-up ms"
printf '%-28s %10s\n' "wish (floor)" "$floor_ms"
printf '%-28s %10s\n' "direnc.exe" "$subject_ms"
echo "ratio: ${ratio}x the floor (goal: at most 1.2x)"
