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
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/tests/packaging/common.sh"
source "$root/scripts/xvfb.sh"
source "$root/scripts/windows/wine.sh"

exe=$1 message_box=$2
title="Direnç Renk Seçimi"
for tool in wine Xvfb; do need_tool "$tool" "$tool"; done
[ -f "$exe" ] || fail "no program at $exe: run scripts/build-windows.sh"

work=$(mktemp -d "$root/build/windows/startup-failure-test.XXXXXX")
cleanup() {
    wine_stop
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"
wine_prefix "$work/prefix"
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
end=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "the program still runs 30 s after its message box was closed"
    sleep 0.2
done
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || { show_log "$work/program.log"; fail "the program ended with $status, not 1"; }
grep -qx "tkrows modülü yüklü degil." <(tr -d '\r' <"$work/program.log") \
    || { show_log "$work/program.log"; fail "the notice is missing from standard output"; }
echo "PASS"
