#!/usr/bin/env bash
# program_test.sh INSTALLER EXPECTED_LINES.exe SHORTCUT_HELPER.exe START_AND_WAIT.exe APPID
# The Windows program from the user's side, under Wine in a fresh prefix and
# a private Xvfb: a silent install; the program started from its Start-menu
# shortcut, found by its title, clicked into and driven with real keys; the
# result copied with Ctrl+C and compared with what the core computes; an
# uninstall started while the program still runs, which must wait for it;
# Ctrl+Q; and after the uninstall nothing left on disk or in the registry.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

installer=$1 expected_lines=$2 shortcut_helper=$3 start_and_wait=$4 appid=$5
title="Direnç Renk Seçimi"
need_tools wine xdotool xclip Xvfb
[ -f "$installer" ] || fail "no installer at $installer: run scripts/build-windows.sh"

test_work program-test
xclip_pid=""
extra_cleanup() { [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null; }

test_desktop
c="$WINEPREFIX/drive_c"
installed="$c/Program Files/direnc"
lnk="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Direnç Renk Seçimi.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\direnc'

echo "-- silent install"
run_wine "$work/install.log" "$installer" /S || { show_log "$work/install.log"; fail "the installer failed"; }
for f in bin/direnc.exe bin/direnc.com lib/tcl8.6/init.tcl lib/tk8.6/tk.tcl uninstall.exe LICENSE.txt; do
    [ -f "$installed/$f" ] || fail "not installed: $f"
done
[ ! -e "$installed/lib/tk8.6/demos" ] || fail "Tk's demos were installed"
[ -f "$lnk" ] || fail "no Start-menu shortcut at $lnk"
# Read and started through a copy under an ASCII name: Wine's command line
# from a C locale cannot carry the shortcut's own name.
cp "$lnk" "$c/shortcut.lnk"
run_wine "$work/shortcut.txt" "$shortcut_helper" read 'C:\shortcut.lnk' \
    || { show_log "$work/shortcut.txt"; fail "the shortcut cannot be read"; }
grep -qx "appid=$appid" <(tr -d '\r' <"$work/shortcut.txt") || { show_log "$work/shortcut.txt"; fail "the shortcut lacks the AppUserModelID $appid"; }
grep -qix 'target=C:\\Program Files\\direnc\\bin\\direnc.exe' <(tr -d '\r' <"$work/shortcut.txt") \
    || { show_log "$work/shortcut.txt"; fail "the shortcut does not start the installed program"; }
run_wine "$work/reg.txt" reg query "$uninstall_key" || fail "no Add/Remove Programs entry"
for value in DisplayName DisplayVersion Publisher DisplayIcon EstimatedSize URLInfoAbout UninstallString QuietUninstallString; do
    grep -q "$value" "$work/reg.txt" || { show_log "$work/reg.txt"; fail "the Add/Remove Programs entry lacks $value"; }
done

echo "-- --version, and a non-ASCII argument through the UTF-16 command line"
exe='C:\Program Files\direnc\bin\direnc.exe'
run_wine "$work/version.txt" "$exe" --version || fail "--version exited with $?"
head -n 1 "$work/version.txt" | grep -q '^direnc ' || { show_log "$work/version.txt"; fail "--version printed no version"; }
status=0
run_wine "$work/bad.txt" "$exe" --çıkış || status=$?
[ "$status" -eq 2 ] || { show_log "$work/bad.txt"; fail "a bad argument exited with $status, not 2"; }
grep -q -- "--çıkış" "$work/bad.txt" || { show_log "$work/bad.txt"; fail "the argument did not arrive as given"; }

echo "-- started from the Start-menu shortcut"
# As the shell opens it, waiting for the program it starts: its exit status.
start_from_shortcut "$start_and_wait"
# copy_matches MOVES...: Ctrl+C, then the clipboard must come to hold the
# lines the core computes for the 4-band tab with those moves.
copy_matches() {
    run_wine "$work/expected.txt" "$expected_lines" 4 "$@" || { show_log "$work/expected.txt"; fail "expected_lines failed"; }
    tr -d '\r' <"$work/expected.txt" | head -c -1 >"$work/expected"
    xdotool key ctrl+c
    copied() { xclip -o -selection clipboard 2>/dev/null | tr -d '\r' >"$work/copied" && cmp -s "$work/copied" "$work/expected"; }
    if ! wait_for 10 copied; then
        echo "expected:" >&2; cat "$work/expected" >&2; echo >&2
        echo "copied:" >&2; cat "$work/copied" >&2; echo >&2
        fail "the clipboard does not hold the two lines the core computes ($*)"
    fi
}
# choose STEPS: opens the focused selector's list, moves STEPS entries down
# and takes that entry. The list is a window of its own: it is given time to
# open before it is driven.
choose() {
    xdotool key Down
    sleep 1.5
    for _ in $(seq "$1"); do xdotool key Down; sleep 0.3; done
    xdotool key Return
    sleep 0.5
}
# The first selector has the focus: one entry down; then the second, two down.
choose 1
copy_matches 1:1
xdotool key Tab
sleep 0.3
choose 2
copy_matches 1:1 2:2

echo "-- the uninstaller waits while the program runs"
run_wine "$work/uninstall.log" "$installed/uninstall.exe" /S || fail "the uninstaller did not start"
sleep 3
[ -f "$installed/bin/direnc.exe" ] || fail "the uninstaller removed the program while it ran"

echo "-- Ctrl+Q ends the program with status 0"
if ! kill -0 "$program_pid" 2>/dev/null; then
    status=0
    wait "$program_pid" || status=$?
    show_log "$work/program.log"
    fail "the program ended before Ctrl+Q (status $status)"
fi
xdotool mousemove --sync $((X + WIDTH - 4)) $((Y + HEIGHT / 2)) click 1
xdotool key ctrl+q
await_exit "$program_pid" 30 "Ctrl+Q"
[ "$status" -eq 0 ] || { show_log "$work/program.log"; fail "the program ended with status $status"; }
gone() { ! xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; }
wait_for 20 gone || fail "the window is still open after Ctrl+Q"

echo "-- nothing left after the uninstall"
removed() { [ ! -e "$installed" ] && [ ! -e "$lnk" ]; }
wait_for 60 removed || { find "$installed" "$lnk" >&2 2>/dev/null; fail "files left after the uninstall"; }
status=0
run_wine "$work/reg-after.txt" reg query "$uninstall_key" || status=$?
[ "$status" -ne 0 ] || fail "the Add/Remove Programs entry is still there"
echo "PASS"
