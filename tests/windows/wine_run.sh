#!/usr/bin/env bash
# wine_run.sh PROGRAM.exe [ARG]...
# ctest's emulator for the Windows test programs: runs one under Wine with
# its output in a file (Wine's helpers would otherwise hold ctest's pipe
# open), then prints that output and passes the exit status on. Uses the
# prefix in WINEPREFIX, or the tests' own under build/windows/wine, made and
# warmed up on first use.
set -u
source "$(dirname "$0")/../../scripts/windows/wine.sh"
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX
    WINEPREFIX="$(cd "$(dirname "$0")/../.." && pwd)/build/windows/wine"
    [ -f "$WINEPREFIX/system.reg" ] || wine_prefix "$WINEPREFIX"
fi
log=$(mktemp)
wine "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
exit "$status"
