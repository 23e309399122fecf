#!/usr/bin/env bash
# same_window_test.sh DIRENC.exe DPI_CHANGE.exe TABLE
# The Windows build shows the window of the Linux build: at 96 DPI every
# widget on the first tab is as wide as the Linux build makes it, within 3
# pixels, and as high and where it puts it within 8: the same font at 10
# points is a line of 15 pixels through Windows' GDI and of 16 through Xft,
# which adds up down the rows and in what holds them. TABLE is the Linux build's layout
# (tests/window/window_geometry_96dpi.txt, kept current by the Linux tests).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

exe=$1
helper=$2
table=$3
title="Direnç Renk Seçimi"
size_tolerance=3   # widths
place_tolerance=8  # places and heights
need_tools wine xdotool Xvfb
[ -f "$exe" ] || fail "no program at $exe: run scripts/build-windows.sh"
[ -f "$table" ] || fail "no table at $table"

test_work same-window-test
start_xvfb "$work"

wine_prefix "$work/prefix"
wine_set_dpi 96
wine "$exe" >"$work/program.log" 2>&1 </dev/null &
wait_for 90 find_window || { show_log "$work/program.log"; fail "no window"; }
sleep 2
wine "$helper" "$title" rects </dev/null 2>"$work/helper.log" | tr -d '\r' | awk '$1 == "child" { print $2, $3, $4, $5 }' \
    >"$work/windows" || fail "the widgets could not be read: $(cat "$work/helper.log")"

# Each widget of the table matched with one of the window's, in any order.
awk -v size_tolerance="$size_tolerance" -v place_tolerance="$place_tolerance" '
    function away(a, b) { return a > b ? a - b : b - a }
    FNR == NR { if ($0 !~ /^#/ && NF == 4) { n++; linux[n] = $0 } ; next }
    { m++; win[m] = $0 }
    END {
        bad = 0
        if (n != m) { print n " widgets on Linux, " m " on Windows"; bad = 1 }
        for (i = 1; i <= n; i++) {
            split(linux[i], a)
            found = 0
            for (j = 1; j <= m && !found; j++) {
                if (taken[j]) continue
                split(win[j], b)
                if (away(a[1], b[1]) <= place_tolerance && away(a[2], b[2]) <= place_tolerance &&
                    away(a[3], b[3]) <= size_tolerance && away(a[4], b[4]) <= place_tolerance) { taken[j] = 1; found = 1 }
            }
            if (!found) { print "no widget at " linux[i] " (x y width height) on Windows"; bad = 1 }
        }
        for (j = 1; j <= m; j++) if (!taken[j]) print "on Windows only: " win[j]
        exit bad
    }' "$table" "$work/windows" || fail "the window differs from the Linux build's"
echo "PASS"
