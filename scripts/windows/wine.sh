# Sourced by the Windows tests: one Wine prefix of their own under build/,
# and a persistent wineserver for it.
#
# Wine's helper processes inherit the caller's output pipes, so a test run
# whose output is read through a pipe (ctest) can hang on them: programs are
# run with their output in a file (tests/windows/wine_run.sh). Never call
# `wineserver -w` while the persistent server runs: it does not return.

export WINEDEBUG=-all
# No Mono or Gecko install prompt; they could not be downloaded anyway.
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64

# wine_prefix DIR: a fresh prefix in DIR, its server persistent, warmed up.
wine_prefix() {
    export WINEPREFIX=$1
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine_persist
    # Wine 8.0's prefixes call themselves Windows 7, which the installer
    # refuses: the program is for Windows 10 and 11.
    wine_set_version win10
}

# wine_set_version win10|win7|...: the Windows version Wine reports to the
# programs started after it.
wine_set_version() {
    wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1 </dev/null
}

# wine_persist: the prefix's server, started persistent before any program
# (a second server cannot take over a running one), stays up between
# programs; one short run first makes or updates the prefix, so the first
# test does not pay Wine's start-up.
wine_persist() {
    wineserver -p
    wine wineboot --init >/dev/null 2>&1 </dev/null
}

# wine_stop: ends the prefix's server and every program in it.
wine_stop() {
    wineserver -k 2>/dev/null || true
}

# wine_set_dpi DPI: Wine's LogPixels, read when a program starts; written
# with the server stopped so it is on disk for the next one.
wine_set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 </dev/null
    wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 </dev/null
    wineserver -k 2>/dev/null || true
    wine_persist
}
