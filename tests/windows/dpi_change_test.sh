#!/usr/bin/env bash
# dpi_change_test.sh DIRENC.exe DPI_CHANGE.exe
# The window dragged to a monitor of another scale, as Windows tells a
# per-monitor aware program: WM_DPICHANGED with the new DPI and the
# rectangle Windows suggests. Started at 96 DPI and told 144, the window
# takes that rectangle and every widget in it lies where it lies in the
# window started at 144 DPI, the strip 1.5 times its size; told 96 again,
# it is the window it started as.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

exe=$1
helper=$2
title="Direnç Renk Seçimi"
need_tools wine xdotool Xvfb
[ -f "$exe" ] || fail "no program at $exe: run scripts/build-windows.sh"

test_work dpi-change-test
start_xvfb "$work"

rects() { wine "$helper" "$title" rects 2>>"$work/helper.log" </dev/null | tr -d '\r'; }

# start DPI: the program at that system DPI, its window up and drawn.
start() {
    wine_stop
    wine_set_dpi "$1"
    wine "$exe" >"$work/program.log" 2>&1 </dev/null &
    wait_for 90 find_window || { show_log "$work/program.log"; fail "no window at $1 DPI"; }
    sleep 2
}

# same A B TOLERANCE [FRAMES]: the same frame size and children, each figure
# within TOLERANCE pixels; says what differs. With FRAMES, the windows'
# frames may differ, and so the height of the client area within the same
# rectangle: the first child's height is left out.
same() {
    awk -v tolerance="$3" -v frames="${4:-}" '
        FNR == 1 { file++ }
        $1 == "frame" { size[file] = ($4 - $2) "x" ($5 - $3); next }
        { n[file]++; line[file, n[file]] = $0 }
        END {
            bad = 0
            if (size[1] != size[2]) { print "frame " size[1] " against " size[2]; bad = 1 }
            if (n[1] != n[2]) { print n[1] " widgets against " n[2]; exit 1 }
            for (i = 1; i <= n[1]; i++) {
                split(line[1, i], a); split(line[2, i], b)
                for (k = 2; k <= (i == 1 && frames ? 4 : 5); k++) {
                    d = a[k] - b[k]; if (d < 0) d = -d
                    if (d > tolerance) { print "widget " i ": " line[1, i] " against " line[2, i]; bad = 1; break }
                }
            }
            exit bad
        }' "$1" "$2"
}

wine_prefix "$work/prefix"

echo "-- the window started at 144 DPI"
start 144
rects >"$work/fresh144"
[ "$(grep -c child "$work/fresh144")" -gt 10 ] || fail "too few widgets at 144 DPI: $(cat "$work/fresh144")"

echo "-- the window started at 96 DPI"
start 96
rects >"$work/at96"
read -r _ left top right bottom < <(grep '^frame' "$work/at96")
read -r _ l144 t144 r144 b144 < <(grep '^frame' "$work/fresh144")
# Windows suggests the rectangle the window has at the new scale, here
# where it stands now.
suggested="$left $top $((left + r144 - l144)) $((top + b144 - t144))"

echo "-- told 144 DPI and the rectangle $suggested"
wine "$helper" "$title" send 144 $suggested </dev/null || fail "WM_DPICHANGED could not be sent"
sleep 2
rects >"$work/moved144"
grep -q "^frame $suggested\$" "$work/moved144" || fail "the window is not at the suggested rectangle: $(grep frame "$work/moved144")"
# Wine draws the frame of a program started at 144 DPI taller than that of
# one told 144 later, which keeps the frame it had (as GetDpiForWindow
# keeps the old DPI); Windows draws both alike.
same "$work/moved144" "$work/fresh144" 1 frames || fail "the widgets differ from the window started at 144 DPI"
# The strip, 300 x 100 of ours, now 450 x 150.
strip=$(awk '$1 == "child" { i++; if ($4 == 300 && $5 == 100) { print i; exit } }' "$work/at96")
[ -n "$strip" ] || fail "no 300 x 100 strip at 96 DPI"
awk -v i="$strip" '$1 == "child" { n++; if (n == i) { exit !($4 == 450 && $5 == 150) } }' "$work/moved144" \
    || fail "the strip is not 450 x 150 at 144 DPI"

echo "-- told 96 DPI and its first rectangle again"
wine "$helper" "$title" send 96 $left $top $right $bottom </dev/null || fail "WM_DPICHANGED could not be sent"
sleep 2
rects >"$work/back96"
grep -q "^frame $left $top $right $bottom\$" "$work/back96" || fail "the window is not back at its rectangle"
same "$work/back96" "$work/at96" 0 || fail "the widgets differ from the window as it started"
echo "PASS"
