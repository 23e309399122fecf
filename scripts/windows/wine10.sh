#!/usr/bin/env bash
# wine10.sh [--hash]
# The screen-reader tests under Debian 13's Wine 10, whose UI Automation
# goes further than Debian 12's Wine 8.0 (an IUIAutomation client, rectangles,
# focus events): the Windows files are built here as scripts/windows/test.sh
# builds them, then a throw-away copy of the fresh Debian 13 base system
# (${DIRENC_FRESH_CACHE:-/var/cache/direnc-fresh}/trixie.base, made by
# `scripts/test-fresh.sh trixie`) gets Wine 10 and runs there
# windows.screen_reader (MSAA and UI Automation's flat API) and
# windows.screen_reader_uia (IUIAutomation) on those files.
#
# On success it writes .ci/wine10-proven, the hash of what these tests
# depend on (gui/a11y, gui/platform/win32, tests/windows, scripts/windows,
# scripts/fresh-root.sh); .ci/run runs this script again only when that hash
# changes. `--hash` prints the hash and does nothing else.
#
# Needs root (chroot and mount). /proc, /sys, /dev, /dev/pts and /dev/shm are
# mounted in the copy; everything is unmounted and the copy removed on exit,
# after a failure and after Ctrl+C alike, and never removed while anything is
# still mounted below it.
set -euo pipefail
cd "$(dirname "$0")/../.."

proven_hash() {
    git ls-files -z --cached --others --exclude-standard -- gui/a11y gui/platform/win32 tests/windows scripts/windows scripts/fresh-root.sh |
        sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1
}
if [ "${1:-}" = "--hash" ]; then
    proven_hash
    exit 0
fi
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (chroot and mount)" >&2; exit 1; }

cache=${DIRENC_FRESH_CACHE:-/var/cache/direnc-fresh}
base=$cache/trixie.base
[ -x "$base/bin/bash" ] || { echo "$0: no Debian 13 base system in $base: run scripts/test-fresh.sh trixie once" >&2; exit 1; }
started=$(date +%s)
say() { echo "== wine10: $*"; }

# --- the Windows files, built on this machine
source scripts/deps.sh
source scripts/windows/toolchain.sh
bash scripts/build-windows.sh
ensure_gtest
cmake --preset windows-tests -DDIRENC_WINDOWS_TCLTK="$TCLTK_PREFIX" \
    -DGTest_DIR="$GTEST_PREFIX/lib/cmake/GTest" >/dev/null
clients=(msaa_client uia_client uia_automation_client start_and_wait)
cmake --build --preset windows-tests -j "$(nproc)" --target "${clients[@]}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/build/CMakeCache.txt)
installer=build/windows/direnc-$version-windows-x64-installer.exe
exes=build/windows/tests/tests/windows
for f in "$installer" "${clients[@]/#/$exes/}"; do
    [ -f "$f" ] || [ -f "$f.exe" ] || { echo "$0: $f was not built" >&2; exit 1; }
done

# --- a throw-away copy of the base system, cleaned up whatever happens
source scripts/fresh-root.sh
copy_base_system "$base" "$cache/trixie-wine10.run.XXXXXX"

# inside SCRIPT [ARG]...: bash -c SCRIPT as root in the copy, the ARGs as "$@".
# A UTF-8 locale: Wine 10 names files in the locale's encoding, and with none
# (ASCII) the installer cannot make the shortcut's Turkish name and fails.
inside() {
    local script=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM=dumb CI=1 LANG=C.UTF-8 /bin/bash -c "$script" wine10 "$@"
}

say "installing Wine from Debian 13"
inside 'export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
        wine wine64 xvfb xauth xdotool xclip x11-utils fonts-liberation2 >/tmp/apt.log 2>&1 ||
        { tail -n 30 /tmp/apt.log; exit 1; }'
inside 'wine --version' | sed 's/^/== wine10: /'

# The tests' scripts as they are here (committed or not), and the files built.
say "copying the tests and the Windows files"
mkdir -p "$root/root/direnc"
git ls-files -z --cached --others --exclude-standard -- tests scripts |
    xargs -0 cp --parents -t "$root/root/direnc"
cp --parents -t "$root/root/direnc" "$installer"
for c in "${clients[@]}"; do cp --parents -t "$root/root/direnc" "$exes/$c.exe"; done

run_test() { # NAME SCRIPT ARG...
    local name=$1 t0=$SECONDS
    shift
    say "$name under $(inside 'wine --version')"
    # A client stuck on a call that never returns fails the test, not CI;
    # what it leaves running is ended with the copy.
    timeout 900 chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM=dumb CI=1 LANG=C.UTF-8 /bin/bash -c 'cd /root/direnc && bash "$@"' wine10 "$@" ||
        { say "$name FAILED"; return 1; }
    say "$name passed in $((SECONDS - t0)) s"
}
status=0
run_test windows.screen_reader tests/windows/screen_reader_test.sh "$installer" "$exes/msaa_client.exe" \
    "$exes/uia_client.exe" "$exes/start_and_wait.exe" || status=1
run_test windows.screen_reader_uia tests/windows/uia_automation_test.sh "$installer" \
    "$exes/uia_automation_client.exe" "$exes/start_and_wait.exe" || status=1
[ "$status" -eq 0 ] || exit 1

if [ -w .ci ]; then
    proven_hash >.ci/wine10-proven
    say "wrote .ci/wine10-proven"
fi
say "passed"
