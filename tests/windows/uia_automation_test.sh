#!/usr/bin/env bash
# uia_automation_test.sh INSTALLER UIA_AUTOMATION_CLIENT.exe START_AND_WAIT.exe
# The installed program read from another process through UI Automation's
# COM client, IUIAutomation, as screen readers on Windows read it (Wine 10
# and later; see uia_automation_client.cpp): every tab's tree, properties,
# rectangles and what is on screen (uia_automation_client tree), then a
# focus moved by a real Tab key, heard in a focus-changed event's handler
# (uia_automation_client focus). Under Wine in a fresh prefix and a private
# Xvfb.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

installer=$1 client=$2 start_and_wait=$3
title="Direnç Renk Seçimi"
need_tools wine xdotool Xvfb
[ -f "$installer" ] || fail "no installer at $installer: run scripts/build-windows.sh"

test_work uia-automation-test

test_desktop
wine "$installer" /S >"$work/install.log" 2>&1 </dev/null || { show_log "$work/install.log"; fail "the installer failed"; }
cp "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Direnç Renk Seçimi.lnk" \
    "$WINEPREFIX/drive_c/shortcut.lnk" || fail "no Start-menu shortcut after the install"
start_from_shortcut "$start_and_wait"

echo "-- every tab read through IUIAutomation"
wine "$client" tree >"$work/tree.log" 2>&1 </dev/null || { show_log "$work/tree.log"; fail "the IUIAutomation tree differs from the core's table"; }
cat "$work/tree.log"

echo "-- Tab moves the focus to the second selector, heard in a focus-changed event"
wine "$client" focus 2 >"$work/focus.log" 2>&1 </dev/null &
focus_pid=$!
ready() { grep -q '^ready' "$work/focus.log"; }
wait_for 60 ready || { show_log "$work/focus.log"; fail "the focus watch did not start"; }
xdotool mousemove --sync $((X + WIDTH - 4)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool key Tab
status=0
wait "$focus_pid" || status=$?
cat "$work/focus.log"
[ "$status" -eq 0 ] || fail "no focus-changed event for the second selector (status $status)"
echo "PASS"
