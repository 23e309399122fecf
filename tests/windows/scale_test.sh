#!/usr/bin/env bash
# scale_test.sh DIRENC.exe
# The window's scale follows Windows' DPI setting (Wine's LogPixels) and the
# window stays inside the monitor's work area: at 96 DPI it is 720 × 480
# pixels; at 192 DPI on a screen large enough, twice that; at 192 DPI on a
# screen too small for twice, the largest quarter step that fits. Each time
# it is closed another way a Windows user would: Ctrl+Q, Ctrl+W, Alt+F4.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

exe=$1
title="Direnç Renk Seçimi"
need_tools wine xdotool Xvfb
[ -f "$exe" ] || fail "no program at $exe: run scripts/build-windows.sh"

test_work scale-test

# check DPI SCREEN_W SCREEN_H EXPECTED_W EXPECTED_H CLOSE_KEY
check() {
    local dpi=$1 sw=$2 sh=$3 ew=$4 eh=$5 close=$6
    echo "-- $dpi DPI on a ${sw}x${sh} screen: a ${ew}x${eh} window"
    wine_stop
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    Xvfb -displayfd 3 -screen 0 "${sw}x${sh}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local end=$((SECONDS + 20))
    until [ -s "$work/display" ]; do [ $SECONDS -lt $end ] || fail "Xvfb did not start"; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
    : >"$work/display"
    wine_set_dpi "$dpi"
    wine "$exe" >"$work/program.log" 2>&1 </dev/null &
    local pid=$! id="" end=$((SECONDS + 90))
    until id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) && [ -n "$id" ]; do
        [ $SECONDS -lt $end ] || { show_log "$work/program.log"; fail "no window at $dpi DPI"; }
        sleep 0.2
    done
    sleep 1
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    echo "   window ${WIDTH}x${HEIGHT} at $X,$Y"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$sw" ] && [ $((Y + HEIGHT)) -le "$sh" ] \
        || fail "the window (${WIDTH}x${HEIGHT} at $X,$Y) is not inside the ${sw}x${sh} screen"
    # The client area is the size asked for; Wine's frame may add a few pixels.
    [ "$WIDTH" -ge "$ew" ] && [ "$WIDTH" -le $((ew + 40)) ] && [ "$HEIGHT" -ge "$eh" ] && [ "$HEIGHT" -le $((eh + 80)) ] \
        || fail "the window is ${WIDTH}x${HEIGHT}, not ${ew}x${eh} at $dpi DPI"
    xdotool mousemove --sync $((X + WIDTH - 4)) $((Y + HEIGHT / 2)) click 1
    xdotool key "$close"
    local status=0 end=$((SECONDS + 30))
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $end ] || fail "the program still runs 30 s after $close"
        sleep 0.2
    done
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { show_log "$work/program.log"; fail "the program ended with $status after $close"; }
}

wine_prefix "$work/prefix"
check 96 1280 1024 720 480 ctrl+q
check 192 2880 1920 1440 960 ctrl+w
check 192 1280 1024 1080 720 alt+F4
echo "PASS"
