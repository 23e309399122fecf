#!/usr/bin/env bash
# startup_failure_test.sh DIRENC.exe MESSAGE_BOX.exe
# direnc.exe copied alone, without its lib\ folder, cannot load Tcl/Tk. Started
# as from Explorer (no console), it must say so in a message box titled as the
# window, plain words above and the technical reason below, and end with
# status 1 once the box is closed; the notice still goes to standard output.
# The box waits for a person: message_box.exe reads it and presses OK, and the
# prefix's server is ended on the way out, so a box nobody reads cannot hold
# the test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

exe=$1 message_box=$2
title="Direnç Renk Seçimi"
need_tools wine Xvfb
[ -f "$exe" ] || fail "no program at $exe: run scripts/build-windows.sh"

test_work startup-failure-test

test_desktop
mkdir -p "$WINEPREFIX/drive_c/alone"
cp "$exe" "$WINEPREFIX/drive_c/alone/direnc.exe"

wine 'C:\alone\direnc.exe' >"$work/program.log" 2>&1 </dev/null &
pid=$!
wine "$message_box" "$title" 60 >"$work/box.txt" 2>&1 </dev/null \
    || { show_log "$work/program.log"; show_log "$work/box.txt"; fail "no message box titled \"$title\""; }
tr -d '\r' <"$work/box.txt" >"$work/box"
for expected in "açılamadı" "yeniden kurun" "tkrows modülü yüklü degil." "init.tcl"; do
    grep -qF "$expected" "$work/box" || { show_log "$work/box"; fail "the message box does not say \"$expected\""; }
done
await_exit "$pid" 30 "its message box was closed"
[ "$status" -eq 1 ] || { show_log "$work/program.log"; fail "the program ended with $status, not 1"; }
grep -qx "tkrows modülü yüklü degil." <(tr -d '\r' <"$work/program.log") \
    || { show_log "$work/program.log"; fail "the notice is missing from standard output"; }
echo "PASS"
