#!/usr/bin/env bash
# screen_reader_test.sh INSTALLER MSAA_CLIENT.exe UIA_CLIENT.exe START_AND_WAIT.exe
# The installed program read and used from another process as a screen
# reader does, under Wine in a fresh prefix and a private Xvfb: its whole
# tree tab by tab through MSAA (msaa_client tree) and through UI
# Automation's flat client API (uia_client); a pick made with real keys whose
# value-change WinEvent handler must read the new colour and the new result
# line (msaa_client watch); the result lines' menu opened by Shift+F10,
# read while open and its item's default action copying the lines
# (msaa_client menu); and "Çıkış" pressed through its default action, which
# must end the program with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

installer=$1 client=$2 uia_client=$3 start_and_wait=$4
title="Direnç Renk Seçimi"
need_tools wine xdotool Xvfb
[ -f "$installer" ] || fail "no installer at $installer: run scripts/build-windows.sh"

test_work screen-reader-test

test_desktop
wine "$installer" /S >"$work/install.log" 2>&1 </dev/null || { show_log "$work/install.log"; fail "the installer failed"; }

# The shortcut carries the program's Turkish name: started through a copy with
# a plain name, as the program test does.
cp "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Direnç Renk Seçimi.lnk" \
    "$WINEPREFIX/drive_c/shortcut.lnk" || fail "no Start-menu shortcut after the install"
start_from_shortcut "$start_and_wait"

echo "-- every tab read through MSAA"
wine "$client" tree >"$work/tree.log" 2>&1 </dev/null || { show_log "$work/tree.log"; fail "the tree differs from the core's table"; }
cat "$work/tree.log"

echo "-- every tab read through UI Automation's flat API"
wine "$uia_client" >"$work/uia.log" 2>&1 </dev/null || { show_log "$work/uia.log"; fail "the UI Automation tree differs from the core's table"; }
cat "$work/uia.log"

echo "-- a pick by keys, heard new in its WinEvent's handler"
wine "$client" watch 4 1:1 >"$work/watch.log" 2>&1 </dev/null &
watch_pid=$!
ready() { grep -q '^ready' "$work/watch.log"; }
wait_for 60 ready || { show_log "$work/watch.log"; fail "the watch did not start"; }
xdotool mousemove --sync $((X + WIDTH - 4)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool key Down
sleep 1.5
xdotool key Down
sleep 0.3
xdotool key Return
status=0
wait "$watch_pid" || status=$?
cat "$work/watch.log"
[ "$status" -eq 0 ] || fail "the pick's WinEvents (status $status)"

echo "-- the \"Kopyala\" menu opened by Shift+F10, read while open, its item's default action copying"
wine "$client" menu 4 1:1 >"$work/menu.log" 2>&1 </dev/null &
menu_pid=$!
menu_ready() { grep -q '^ready' "$work/menu.log"; }
wait_for 60 menu_ready || { show_log "$work/menu.log"; fail "the menu watch did not start"; }
xdotool mousemove --sync $((X + WIDTH - 4)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool key shift+F10
status=0
wait "$menu_pid" || status=$?
cat "$work/menu.log"
[ "$status" -eq 0 ] || fail "the menu through MSAA (status $status)"

echo "-- \"Çıkış\" pressed through its default action ends the program with status 0"
wine "$client" exit >"$work/exit.log" 2>&1 </dev/null || { show_log "$work/exit.log"; fail "Çıkış could not be pressed"; }
await_exit "$program_pid" 30 "Çıkış was pressed"
[ "$status" -eq 0 ] || { show_log "$work/program.log"; fail "the program ended with status $status"; }
echo "PASS"
